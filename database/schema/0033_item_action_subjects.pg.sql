-- The item reports' one definition of the actions that concern an item: its own, its case's, and
-- those of every batch that holds the item or its case, each once. Each action comes with what it
-- was applied to and its own columns, so a report reads no action twice.
--
-- An item's actions are reached through the action table's indexes whatever the statistics say.
-- The server pushes an item's criterion into each arm of the UNION ALL (the arms never meet, as an
-- action has exactly one subject). The batches that hold the item or its case are looked up for
-- that item (LATERAL), and each batch's actions for that batch alone (a LATERAL subquery the
-- planner keeps whole: OFFSET 0), so no estimate of a batch's actions, where most actions name no
-- batch, can turn the look-up into a join that reads every action. The columns before Subject are
-- those the view had; the rest are added after them.
CREATE OR REPLACE VIEW vw_Evd_Item_Action_Subjects AS
SELECT i.Item_ID AS Item_ID, a.Item_Action_ID AS Item_Action_ID, CAST('Item' AS TEXT) AS Subject,
       a.Batch_ID AS Batch_ID, a.Item_Action_Type_ID AS Item_Action_Type_ID,
       a.Performed_By_Employee_ID AS Performed_By_Employee_ID, a.Item_Action_Date_Time AS Item_Action_Date_Time,
       a.Item_Action_Description AS Item_Action_Description
FROM Items i
JOIN Item_Actions a ON a.Item_ID = i.Item_ID
UNION ALL
SELECT i.Item_ID, a.Item_Action_ID, 'Case', a.Batch_ID, a.Item_Action_Type_ID, a.Performed_By_Employee_ID,
       a.Item_Action_Date_Time, a.Item_Action_Description
FROM Items i
JOIN Item_Actions a ON a.Case_ID = i.Case_ID
UNION ALL
SELECT i.Item_ID, a.Item_Action_ID, 'Batch', a.Batch_ID, a.Item_Action_Type_ID, a.Performed_By_Employee_ID,
       a.Item_Action_Date_Time, a.Item_Action_Description
FROM Items i
CROSS JOIN LATERAL (SELECT bi.Batch_ID FROM Batch_Items bi WHERE bi.Item_ID = i.Item_ID
                    UNION
                    SELECT bi.Batch_ID FROM Batch_Items bi WHERE bi.Case_ID = i.Case_ID) h
CROSS JOIN LATERAL (SELECT x.Item_Action_ID, x.Batch_ID, x.Item_Action_Type_ID, x.Performed_By_Employee_ID,
                           x.Item_Action_Date_Time, x.Item_Action_Description
                    FROM Item_Actions x
                    WHERE x.Batch_ID = h.Batch_ID
                    OFFSET 0) a;

-- Each action that concerns an item with the details the item reports show: the transfer's places,
-- hands and weights, and the location it was stored in. Each is looked up by its action's unique
-- key for that action alone (LATERAL, kept whole by OFFSET 0): the server's estimate of an item's
-- actions can be far above the truth (a batch's share of the actions), and it once joined them to
-- every transfer and stored location of the room instead.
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
LEFT JOIN LATERAL (SELECT x.From_Location_ID, x.To_Location_ID, x.From_Employee_ID, x.To_Employee_ID, x.Item_Weight_Out,
                          x.Item_Weight_Out_Unit_ID, x.Item_Weight_In, x.Item_Weight_In_Unit_ID
                   FROM Item_Transfers x
                   WHERE x.Item_Action_ID = s.Item_Action_ID
                   OFFSET 0) tr ON TRUE
LEFT JOIN LATERAL (SELECT y.Location_ID FROM Item_Locations y WHERE y.Item_Action_ID = s.Item_Action_ID OFFSET 0) loc
    ON TRUE;
