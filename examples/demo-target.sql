-- The demo's target: schema "DEMO" on the DB2 stand-in (a PostgreSQL database shaped like DB2, see
-- tests/fixtures/db2/standin.sql), holding differences of every kind from examples/demo-source.sql:
-- identical rows, rows that differ, rows only in the source (missing here) and rows only here.
-- scripts/demo loads it with psql; it can be loaded again to start over.

DROP SCHEMA IF EXISTS demo CASCADE;
DROP SCHEMA IF EXISTS "DEMO" CASCADE;
CREATE SCHEMA "DEMO";

CREATE TABLE "DEMO"."CUSTOMERS" (
  "ID" INTEGER NOT NULL PRIMARY KEY,
  "NAME" VARCHAR(60) NOT NULL,
  "CITY" VARCHAR(40),
  "CREDIT_LIMIT" DECIMAL(15, 2),
  "JOINED" TIMESTAMP(6)
);
INSERT INTO "DEMO"."CUSTOMERS" VALUES
  (1, 'Ada Lovelace', 'London', 1500.00, '2023-05-01 09:00:00'),          -- identical
  (2, 'Grace Hopper', 'Arlington', 2500.00, '2023-06-15 14:30:00.25'),    -- credit limit differs
  (3, 'Jurgen Weiss', 'Koeln', 980.10, '2024-01-02 08:15:30.123455'),     -- name, city, microsecond
  (6, 'Charles Babbage', 'London', 10.00, '2020-01-01 00:00:00'),         -- only in the target
  (7, 'Alan Turing', NULL, NULL, NULL);                                   -- only in the target

CREATE TABLE "DEMO"."PRODUCTS" (
  "CODE" VARCHAR(12) NOT NULL PRIMARY KEY,
  "TITLE" VARCHAR(80) NOT NULL,
  "PRICE" DECIMAL(31, 2),
  "PICTURE" BLOB
);
INSERT INTO "DEMO"."PRODUCTS" VALUES
  ('P-100', 'Analytical engine', 1234567890123456789012345678.90, '\x00ff10'),  -- identical
  ('P-200', 'Difference engine', 99.90, '\x01'),                                 -- price, picture
  ('P-999', 'Slide rule', 5.00, NULL);                                           -- only in the target

-- DB2 folds unquoted names to upper case, PostgreSQL to lower case: lower-case views over the
-- tables (with both spellings of each column) let statements that leave names unquoted reach them.
CREATE SCHEMA demo;
DO $$
DECLARE
  t record;
  columns text;
BEGIN
  FOR t IN SELECT tablename FROM pg_tables WHERE schemaname = 'DEMO' LOOP
    SELECT string_agg(format('%I AS %I', column_name, lower(column_name)), ', ' ORDER BY ordinal_position)
           || ', ' || string_agg(format('%I', column_name), ', ' ORDER BY ordinal_position)
      INTO columns
      FROM information_schema.columns WHERE table_schema = 'DEMO' AND table_name = t.tablename;
    EXECUTE format('CREATE VIEW demo.%I AS SELECT %s FROM "DEMO".%I', lower(t.tablename), columns, t.tablename);
  END LOOP;
END $$;
