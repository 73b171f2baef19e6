-- The item reports' one definition of the actions that concern an item: its own, its case's, and
-- those of every batch that holds the item or its case, each once. Each action comes with what it
-- was applied to and its own columns, so a report reads no action twice.
--
-- An item's actions are reached through the action table's indexes whatever the statistics say: a
-- CROSS JOIN keeps the item as the outer loop, and INDEXED BY has the actions looked up by the
-- item, by its case or by each batch that holds either, and the memberships by the item or its
-- case. With statistics of a room where most actions name no batch, SQLite otherwise found a scan
-- of every action (or of every batch membership) cheaper than the look-ups. The arms never meet, as
-- an action has exactly one subject, so they are joined by UNION ALL, which lets SQLite take an
-- item's criterion into every arm; the batches that hold an item are a set, so an action of a batch
-- holding it twice is still one row.
DROP VIEW vw_Evd_Item_Action_Subjects;
CREATE VIEW vw_Evd_Item_Action_Subjects AS
SELECT i.Item_ID AS Item_ID, a.Item_Action_ID AS Item_Action_ID, 'Item' AS Subject, a.Batch_ID AS Batch_ID,
       a.Item_Action_Type_ID AS Item_Action_Type_ID, a.Performed_By_Employee_ID AS Performed_By_Employee_ID,
       a.Item_Action_Date_Time AS Item_Action_Date_Time, a.Item_Action_Description AS Item_Action_Description
FROM Items i
CROSS JOIN Item_Actions a INDEXED BY Item_Actions_Item_ID
WHERE a.Item_ID = i.Item_ID
UNION ALL
SELECT i.Item_ID, a.Item_Action_ID, 'Case', a.Batch_ID, a.Item_Action_Type_ID, a.Performed_By_Employee_ID,
       a.Item_Action_Date_Time, a.Item_Action_Description
FROM Items i
CROSS JOIN Item_Actions a INDEXED BY Item_Actions_Case_ID
WHERE a.Case_ID = i.Case_ID
UNION ALL
SELECT i.Item_ID, a.Item_Action_ID, 'Batch', a.Batch_ID, a.Item_Action_Type_ID, a.Performed_By_Employee_ID,
       a.Item_Action_Date_Time, a.Item_Action_Description
FROM Items i
CROSS JOIN Item_Actions a INDEXED BY Item_Actions_Batch_ID
WHERE a.Batch_ID IN (SELECT bi.Batch_ID FROM Batch_Items bi INDEXED BY Batch_Items_Item_ID
                     WHERE bi.Item_ID = i.Item_ID
                     UNION
                     SELECT bi.Batch_ID FROM Batch_Items bi INDEXED BY Batch_Items_Case_ID
                     WHERE bi.Case_ID = i.Case_ID);

-- Each action that concerns an item with the details the item reports show: the transfer's places,
-- hands and weights, and the location it was stored in. Each is looked up by its action's unique
-- key.
CREATE VIEW vw_Evd_Item_Action_Steps AS
SELECT s.Item_ID AS Item_ID, s.Item_Action_ID AS Item_Action_ID, s.Subject AS Subject, s.Batch_ID AS Batch_ID,
       s.Item_Action_Type_ID AS Item_Action_Type_ID, s.Performed_By_Employee_ID AS Performed_By_Employee_ID,
       s.Item_Action_Date_Time AS Item_Action_Date_Time, s.Item_Action_Description AS Item_Action_Description,
       tr.From_Location_ID AS From_Location_ID, tr.To_Location_ID AS To_Location_ID,
       tr.From_Employee_ID AS From_Employee_ID, tr.To_Employee_ID AS To_Employee_ID,
       tr.Item_Weight_Out AS Item_Weight_Out, tr.Item_Weight_Out_Unit_ID AS Item_Weight_Out_Unit_ID,
       tr.Item_Weight_In AS Item_Weight_In, tr.Item_Weight_In_Unit_ID AS Item_Weight_In_Unit_ID,
       loc.Location_ID AS Stored_Location_ID
FROM vw_Evd_Item_Action_Subjects s
LEFT JOIN Item_Transfers tr ON tr.Item_Action_ID = s.Item_Action_ID
LEFT JOIN Item_Locations loc ON loc.Item_Action_ID = s.Item_Action_ID;
