-- Removes the column widths the current user kept for one grid of one window: see
-- usp_DB_Col_Columns_Width_Clear.sql. Users hold no right to delete rows of the table (with it
-- they could lock the table against everyone), so the server's function deletes the session's own.
-- @param DB_App_Form_Name text
-- @param DB_App_Grid_Name text
-- @columns Removed Integer
SELECT bramblecot_forget_column_widths(:DB_App_Form_Name, :DB_App_Grid_Name) AS "Removed"
