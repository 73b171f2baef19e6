#pragma once

// Has the C library read the local time zone once for the whole run. With TZ unset, glibc looks at
// the zone file again on every conversion of a local date and time (a file status call at the least,
// 20 times the conversion's own cost), which a list of dates pays on every row; with TZ naming that
// same file it reads it once. The zone is the same either way; a zone changed while the program runs
// counts from its next start. A TZ the user set is left as it is. Called first thing in main, before
// any other thread exists: changing the environment beside other threads is not safe.
void ReadLocalTimeZoneOnce();
