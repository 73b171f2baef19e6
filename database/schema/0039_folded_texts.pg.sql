-- Letter case folded beyond ASCII, whatever the database's character type. The server's own
-- lower() folds by the database's LC_CTYPE, which in the C locale leaves Ö, Ø, Ł, Ε and И as they
-- are; under the collation of ICU's root locale, which every server built with ICU has in its
-- catalogue, it folds every letter alike. The collation is named with its schema: a restore runs
-- with no search path, and the function is put in an index's place when the index is made. Lower
-- case maps a final sigma to ς, which would make "ΣΊΣ" no start of "Σίσυφος": FOLD gives σ for it
-- as for Σ.
CREATE OR REPLACE FUNCTION FOLD(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT translate(lower(t COLLATE pg_catalog."und-x-icu"), 'ς', 'σ')
$$;

-- The start of a LIKE pattern now takes its escapes out, as LIKE itself reads them ("12\_3" is
-- "12_3" and a row starting with that), and stops at the first wildcard that is not escaped.
CREATE OR REPLACE FUNCTION LIKE_PREFIX(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT regexp_replace(substring(t FROM '^(?:[^%_\\]|\\.)*'), '\\(.)', '\1', 'g')
$$;

-- TEXT_BEFORE(t, s) is t up to the first s in it, or t: the part of a typed list text that a column
-- of the list's index holds whatever the clerk typed after it (a person's name before the " (" of an
-- employee's payroll number, a street before the ", " of its city).
CREATE OR REPLACE FUNCTION TEXT_BEFORE(t text, s text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT split_part(t, s, 1)
$$;
