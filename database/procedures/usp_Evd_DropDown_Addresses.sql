-- The addresses for pickers: identity and "Street 1 Street 2, City, State ZIP"; by city and street,
-- and once a clerk types, the addresses whose text starts with it in the order of that text.
-- A picker of a room's records reads it a page at a time, never whole: @Identity gives one row;
-- @Starts_With the rows whose text starts with it, letter case aside, and with @Whole = 1 only those
-- whose text is it; @Page_Rows at most that many rows. Without parameters, every row. Each order is
-- that of an index: the city's and street's (Addresses_City_Street), and that of the text up to the
-- city (Addresses_Street_City_Text), whose range from the typed street on holds every address whose
-- text starts with what was typed, however far into the city, state and ZIP it runs (and, for the
-- whole text, whose street and city are no more than it). There each address's state is looked up
-- on its own, so the addresses are read in the index's order and no further than the page.
-- @param Identity integer
-- @param Starts_With text
-- @param Whole integer
-- @param Page_Rows integer
-- @columns Address Text
SELECT x.Address_ID AS "Address_ID", x.Address AS "Address"
FROM (SELECT n.Address_ID, n.Address
      FROM (SELECT a.Address_ID,
                   CAST(a.Street_Address_1 AS TEXT) || COALESCE(' ' || CAST(a.Street_Address_2 AS TEXT), '') || ', ' || CAST(a.City AS TEXT)
                     || COALESCE(', ' || COALESCE(CAST(s.State_Code AS TEXT), CAST(a.State_Other AS TEXT)), '')
                     || COALESCE(' ' || CAST(a.ZIP AS TEXT), '') AS Address
            FROM Addresses a
            LEFT JOIN States s ON s.State_ID = a.State_ID
            WHERE :Starts_With IS NULL
              AND (:Identity IS NULL OR a.Address_ID = :Identity)
            ORDER BY a.City, a.Street_Address_1, a.Address_ID
            LIMIT COALESCE(:Page_Rows, 2147483647)) n
      UNION ALL
      SELECT t.Address_ID, t.Address
      FROM (SELECT a.Address_ID,
                   CAST(a.Street_Address_1 AS TEXT) || COALESCE(' ' || CAST(a.Street_Address_2 AS TEXT), '') || ', ' || CAST(a.City AS TEXT)
                     || COALESCE(', ' || COALESCE((SELECT CAST(s.State_Code AS TEXT) FROM States s WHERE s.State_ID = a.State_ID),
                                                  CAST(a.State_Other AS TEXT)), '')
                     || COALESCE(' ' || CAST(a.ZIP AS TEXT), '') AS Address
            FROM Addresses a
            WHERE :Starts_With IS NOT NULL
              AND (:Identity IS NULL OR a.Address_ID = :Identity)
              -- The whole text's bound comes first: of two upper bounds of one index SQLite ranges
              -- over the first it meets, and "<= the text" ends the range where the start's would
              -- read every address of a common start.
              AND (:Whole IS NULL OR (FOLD(CAST(a.Street_Address_1 AS TEXT) || COALESCE(' ' || CAST(a.Street_Address_2 AS TEXT), '') || ', ' || CAST(a.City AS TEXT)) COLLATE "binary"
                       <= FOLD(:Starts_With)
                   AND FOLD(CAST(a.Street_Address_1 AS TEXT) || COALESCE(' ' || CAST(a.Street_Address_2 AS TEXT), '') || ', ' || CAST(a.City AS TEXT)
                     || COALESCE(', ' || COALESCE((SELECT CAST(s.State_Code AS TEXT) FROM States s WHERE s.State_ID = a.State_ID),
                                                  CAST(a.State_Other AS TEXT)), '')
                     || COALESCE(' ' || CAST(a.ZIP AS TEXT), '')) COLLATE "binary" = FOLD(:Starts_With)))
              AND (:Starts_With IS NULL OR (FOLD(CAST(a.Street_Address_1 AS TEXT) || COALESCE(' ' || CAST(a.Street_Address_2 AS TEXT), '') || ', ' || CAST(a.City AS TEXT)) COLLATE "binary"
                       >= TEXT_BEFORE(FOLD(:Starts_With), ', ')
                   AND FOLD(CAST(a.Street_Address_1 AS TEXT) || COALESCE(' ' || CAST(a.Street_Address_2 AS TEXT), '') || ', ' || CAST(a.City AS TEXT)) COLLATE "binary"
                       < PREFIX_END(FOLD(:Starts_With))
                   AND FOLD(CAST(a.Street_Address_1 AS TEXT) || COALESCE(' ' || CAST(a.Street_Address_2 AS TEXT), '') || ', ' || CAST(a.City AS TEXT)
                     || COALESCE(', ' || COALESCE((SELECT CAST(s.State_Code AS TEXT) FROM States s WHERE s.State_ID = a.State_ID),
                                                  CAST(a.State_Other AS TEXT)), '')
                     || COALESCE(' ' || CAST(a.ZIP AS TEXT), '')) COLLATE "binary" >= FOLD(:Starts_With)
                   AND FOLD(CAST(a.Street_Address_1 AS TEXT) || COALESCE(' ' || CAST(a.Street_Address_2 AS TEXT), '') || ', ' || CAST(a.City AS TEXT)
                     || COALESCE(', ' || COALESCE((SELECT CAST(s.State_Code AS TEXT) FROM States s WHERE s.State_ID = a.State_ID),
                                                  CAST(a.State_Other AS TEXT)), '')
                     || COALESCE(' ' || CAST(a.ZIP AS TEXT), '')) COLLATE "binary" < PREFIX_END(FOLD(:Starts_With))))
            ORDER BY FOLD(CAST(a.Street_Address_1 AS TEXT) || COALESCE(' ' || CAST(a.Street_Address_2 AS TEXT), '') || ', ' || CAST(a.City AS TEXT)) COLLATE "binary", a.Address_ID
            LIMIT COALESCE(:Page_Rows, 2147483647)) t) x
