#pragma once

// The list of locations for pickers:
//   usp_Evd_DropDown_Locations (@Identity, @Starts_With, @Whole, @Page_Rows, all optional, as every
//     list of a room's records): identity and the full name through the parents ("Room 1 / Shelf 2
//     / Bin 3"), in the order of those names, so sublocations stand under their location. Columns
//     "Location_ID" and "Location_Name". One statement over the locations' full names as triggers
//     keep them (Location_Full_Names, migration 0043_action_texts): a page, whatever the text typed
//     ("Room 1 / Sh") and however deep and wide the tree, is one range of its index.
// Registered by RegisterItemWindows and RegisterItemActionWindows; calling it again is harmless.
void RegisterLocationProcedures();
