-- The demo's source database: a small shop in SQLite. scripts/demo builds
-- examples/demo-source.db from this file (sqlite3 examples/demo-source.db < examples/demo-source.sql).
-- Exact decimals and timestamps with microseconds are kept as text, as SQLite stores them best.

CREATE TABLE CUSTOMERS (
  ID INTEGER PRIMARY KEY,
  NAME TEXT NOT NULL,
  CITY TEXT,
  CREDIT_LIMIT TEXT,
  JOINED TEXT
);
INSERT INTO CUSTOMERS VALUES (1, 'Ada Lovelace', 'London', '1500.00', '2023-05-01 09:00:00');
INSERT INTO CUSTOMERS VALUES (2, 'Grace Hopper', 'Arlington', '2500.50', '2023-06-15 14:30:00.25');
INSERT INTO CUSTOMERS VALUES (3, 'Jürgen Weiß', 'Köln', '980.10', '2024-01-02 08:15:30.123456');
INSERT INTO CUSTOMERS VALUES (4, 'Søren Ørsted', NULL, NULL, NULL);
INSERT INTO CUSTOMERS VALUES (5, '山田 太郎', 'Tokyo', '300000.00', '2024-03-31 23:59:59.999999');

CREATE TABLE PRODUCTS (
  CODE TEXT PRIMARY KEY,
  TITLE TEXT NOT NULL,
  PRICE TEXT,
  PICTURE BLOB
);
INSERT INTO PRODUCTS VALUES ('P-100', 'Analytical engine', '1234567890123456789012345678.90', x'00ff10');
INSERT INTO PRODUCTS VALUES ('P-200', 'Difference engine', '99.99', NULL);
INSERT INTO PRODUCTS VALUES ('P-300', 'Punched cards (box of 1,000)', '12.50', x'27005c');
INSERT INTO PRODUCTS VALUES ('P-400', 'It''s a "quoted" title', '0.01', NULL);
