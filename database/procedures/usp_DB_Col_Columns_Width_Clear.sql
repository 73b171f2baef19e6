-- Removes the column widths the current user kept for one grid of one window, and gives how many;
-- the column-width save runs it before it writes the grid's widths anew.
-- @param DB_App_Form_Name text
-- @param DB_App_Grid_Name text
-- @columns Removed Integer
DELETE FROM DB_Column_Widths
WHERE DB_Login_Name = SUSER_NAME()
  AND DB_App_Form_Name = :DB_App_Form_Name
  AND DB_App_Grid_Name = :DB_App_Grid_Name;
SELECT changes() AS "Removed"
