#pragma once

// The list of locations for pickers, written in C++ because it walks the tree of locations:
//   usp_Evd_DropDown_Locations (@Identity, @Starts_With, @Whole, @Page_Rows, all optional, as every
//     list of a room's records): identity and the full name through the parents ("Room 1 / Shelf 2
//     / Bin 3"), in the order of those names, so sublocations stand under their location. Columns
//     "Location_ID" and "Location_Name". A full name is no column an index could hold: a page is the
//     walk of the tree from the roots (or from the locations the typed text names, "Room 1 / Sh"
//     from the shelves of "Room 1" that start with "Sh"), each location's children read in the
//     order of their names through the index Locations_Parent_Name, and the walk stops at the page.
//     Without parameters, every location, from the full names' view.
// Registered by RegisterItemWindows and RegisterItemActionWindows; calling it again is harmless.
void RegisterLocationProcedures();
