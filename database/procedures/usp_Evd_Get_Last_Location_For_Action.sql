-- Where the subject of one item action (its item, case or batch) was last put before that action:
-- the To location and To employee of the latest earlier transfer of the same subject, or the
-- location of the latest earlier item location and the employee who performed it, whichever came
-- last. "Earlier" is by action date and time, then by identity. No row when there is none.
-- Each type whose actions keep a transfer or a location gives its latest earlier action of the
-- subject, read from the index of the subject's actions of a type by time: one row each, however
-- long the subject's history.
-- @param Item_Action_ID integer
-- @columns Location_ID Integer, Employee_ID Integer
SELECT COALESCE(tr.To_Location_ID, il.Location_ID) AS "Location_ID",
       CASE WHEN tr.Item_Action_ID IS NOT NULL THEN tr.To_Employee_ID ELSE b.Performed_By_Employee_ID END
           AS "Employee_ID"
FROM (SELECT COALESCE((SELECT b.Item_Action_ID
                    FROM Item_Actions b
                    WHERE b.Item_ID = a.Item_ID
                      AND b.Item_Action_Type_ID = t.Item_Action_Type_ID
                      AND (b.Item_Action_Date_Time, b.Item_Action_ID) < (a.Item_Action_Date_Time, a.Item_Action_ID)
                      AND (EXISTS (SELECT 1 FROM Item_Transfers tr WHERE tr.Item_Action_ID = b.Item_Action_ID)
                           OR EXISTS (SELECT 1 FROM Item_Locations il WHERE il.Item_Action_ID = b.Item_Action_ID))
                    ORDER BY b.Item_Action_Date_Time DESC, b.Item_Action_ID DESC
                    LIMIT 1),
                      (SELECT b.Item_Action_ID
                    FROM Item_Actions b
                    WHERE b.Case_ID = a.Case_ID
                      AND b.Item_Action_Type_ID = t.Item_Action_Type_ID
                      AND (b.Item_Action_Date_Time, b.Item_Action_ID) < (a.Item_Action_Date_Time, a.Item_Action_ID)
                      AND (EXISTS (SELECT 1 FROM Item_Transfers tr WHERE tr.Item_Action_ID = b.Item_Action_ID)
                           OR EXISTS (SELECT 1 FROM Item_Locations il WHERE il.Item_Action_ID = b.Item_Action_ID))
                    ORDER BY b.Item_Action_Date_Time DESC, b.Item_Action_ID DESC
                    LIMIT 1),
                      (SELECT b.Item_Action_ID
                    FROM Item_Actions b
                    WHERE b.Batch_ID = a.Batch_ID
                      AND b.Item_Action_Type_ID = t.Item_Action_Type_ID
                      AND (b.Item_Action_Date_Time, b.Item_Action_ID) < (a.Item_Action_Date_Time, a.Item_Action_ID)
                      AND (EXISTS (SELECT 1 FROM Item_Transfers tr WHERE tr.Item_Action_ID = b.Item_Action_ID)
                           OR EXISTS (SELECT 1 FROM Item_Locations il WHERE il.Item_Action_ID = b.Item_Action_ID))
                    ORDER BY b.Item_Action_Date_Time DESC, b.Item_Action_ID DESC
                    LIMIT 1)) AS Action_ID
      FROM Item_Actions a
      CROSS JOIN Item_Action_Types t
      JOIN DB_Tables d ON d.DB_Table_ID = t.Related_DB_Table_ID
      WHERE a.Item_Action_ID = :Item_Action_ID
        AND lower(d.DB_Table_Name) IN ('item_transfers', 'item_locations')) x
JOIN Item_Actions b ON b.Item_Action_ID = x.Action_ID
LEFT JOIN Item_Transfers tr ON tr.Item_Action_ID = b.Item_Action_ID
LEFT JOIN Item_Locations il ON il.Item_Action_ID = b.Item_Action_ID
ORDER BY b.Item_Action_Date_Time DESC, b.Item_Action_ID DESC
LIMIT 1
