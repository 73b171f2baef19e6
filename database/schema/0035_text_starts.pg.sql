-- Finding records by the start of what a clerk types, through an index, with one SQL text on both
-- engines. A text starts with T exactly when, compared byte by byte, it lies at or after T and
-- before PREFIX_END(T): T followed by the highest character there is. Byte order is what the
-- collation "binary" gives (SQLite's own BINARY); the server's default collation may ignore
-- punctuation and would put other texts between the two. The texts are compared folded with
-- lower(), as names are compared without regard to letter case.
--
-- FIRST_WORD(T) is T up to its first blank or comma: a list text that begins with one column (a
-- last name, a street) starts with T only if that column starts with T's first word, so the
-- column's index finds the candidates. LIKE_PREFIX(T) is the part of a LIKE pattern before its
-- first wildcard, whose range the index finds before LIKE itself judges each row.
--
-- Plain SQL and IMMUTABLE, so the planner puts the bodies in the caller's place and a parameter's
-- bounds are worked out once; everyone may run them, as the session functions of 0001_engine.
-- SQLite gets the same functions from the program.
CREATE COLLATION IF NOT EXISTS "binary" (provider = libc, locale = 'C');

CREATE OR REPLACE FUNCTION PREFIX_END(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT t || chr(1114111)
$$;

CREATE OR REPLACE FUNCTION FIRST_WORD(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT substring(t FROM '^[^ ,]*')
$$;

CREATE OR REPLACE FUNCTION LIKE_PREFIX(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
    SELECT substring(t FROM '^[^%_]*')
$$;
