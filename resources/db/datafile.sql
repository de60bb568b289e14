-- Template of the data file (初期化DB1.mdb).
--
-- Master tables are T_ + table kind, every column starts with the table kind and "_";
-- "ＩＤ" is full-width. Dates are ISO text 'yyyy-mm-dd' (NULL or '' when unset); the
-- checks refuse any other form, so a wrong date fails the save instead of sorting wrongly.
-- Links name a counter of another table; 1 is the placeholder row that stands for "none",
-- so every link names a row and the inner joins of the lists and prints lose nothing.
-- Links carry no ON DELETE action: deleting a referenced row is refused (3200 upstairs)
-- and nothing cascades; the windows remove dependent rows themselves.

-- メーカー --------------------------------------------------------------------------------
CREATE TABLE T_メーカー (
    メーカー_ＩＤ     INTEGER PRIMARY KEY AUTOINCREMENT,
    メーカー_名前     TEXT CHECK (length(メーカー_名前) <= 50),
    メーカー_メモ     TEXT CHECK (length(メーカー_メモ) <= 255),
    メーカー_登録日   TEXT CHECK (メーカー_登録日 IS NULL OR メーカー_登録日 = '' OR date(メーカー_登録日, '+0 days') IS メーカー_登録日),
    メーカー_更新日   TEXT CHECK (メーカー_更新日 IS NULL OR メーカー_更新日 = '' OR date(メーカー_更新日, '+0 days') IS メーカー_更新日)
);

-- 取引先: partners of every category (損保会社, ディーラー, ...) ---------------------------
CREATE TABLE T_取引先 (
    取引先_ＩＤ           INTEGER PRIMARY KEY AUTOINCREMENT,
    取引先_区分           TEXT CHECK (length(取引先_区分) <= 20),
    取引先_名前           TEXT CHECK (length(取引先_名前) <= 50),
    取引先_名前_フリガナ  TEXT CHECK (length(取引先_名前_フリガナ) <= 50),
    取引先_郵便番号       TEXT CHECK (length(取引先_郵便番号) <= 10),
    取引先_都道府県       TEXT CHECK (length(取引先_都道府県) <= 8),
    取引先_市町村名       TEXT CHECK (length(取引先_市町村名) <= 50),
    取引先_建物内住所     TEXT CHECK (length(取引先_建物内住所) <= 50),
    取引先_電話番号       TEXT CHECK (length(取引先_電話番号) <= 14),
    取引先_ＦＡＸ番号     TEXT CHECK (length(取引先_ＦＡＸ番号) <= 14),
    取引先_携帯電話番号   TEXT CHECK (length(取引先_携帯電話番号) <= 14),
    取引先_担当１         TEXT CHECK (length(取引先_担当１) <= 50),
    取引先_担当２         TEXT CHECK (length(取引先_担当２) <= 50),
    取引先_メールアドレス TEXT,
    取引先_メモ           TEXT CHECK (length(取引先_メモ) <= 255),
    取引先_登録日         TEXT CHECK (取引先_登録日 IS NULL OR 取引先_登録日 = '' OR date(取引先_登録日, '+0 days') IS 取引先_登録日),
    取引先_更新日         TEXT CHECK (取引先_更新日 IS NULL OR 取引先_更新日 = '' OR date(取引先_更新日, '+0 days') IS 取引先_更新日)
);

-- 顧客 ------------------------------------------------------------------------------------
CREATE TABLE T_顧客 (
    顧客_ＩＤ              INTEGER PRIMARY KEY AUTOINCREMENT,
    顧客_名前              TEXT CHECK (length(顧客_名前) <= 50),
    顧客_名前_フリガナ     TEXT CHECK (length(顧客_名前_フリガナ) <= 50),
    顧客_名前１            TEXT CHECK (length(顧客_名前１) <= 50),
    顧客_名前１_フリガナ   TEXT CHECK (length(顧客_名前１_フリガナ) <= 50),
    顧客_郵便番号          TEXT CHECK (length(顧客_郵便番号) <= 10),
    顧客_都道府県          TEXT CHECK (length(顧客_都道府県) <= 8),
    顧客_市町村名          TEXT CHECK (length(顧客_市町村名) <= 50),
    顧客_建物内住所        TEXT CHECK (length(顧客_建物内住所) <= 50),
    顧客_電話番号          TEXT CHECK (length(顧客_電話番号) <= 14),
    顧客_ＦＡＸ番号        TEXT CHECK (length(顧客_ＦＡＸ番号) <= 14),
    顧客_携帯電話番号      TEXT CHECK (length(顧客_携帯電話番号) <= 14),
    顧客_メールアドレス    TEXT,
    顧客_区分              TEXT CHECK (length(顧客_区分) <= 8),
    顧客_ランク            TEXT CHECK (length(顧客_ランク) <= 2),
    顧客_メモ              TEXT CHECK (length(顧客_メモ) <= 255),
    顧客_登録日            TEXT CHECK (顧客_登録日 IS NULL OR 顧客_登録日 = '' OR date(顧客_登録日, '+0 days') IS 顧客_登録日),
    顧客_更新日            TEXT CHECK (顧客_更新日 IS NULL OR 顧客_更新日 = '' OR date(顧客_更新日, '+0 days') IS 顧客_更新日)
);

-- 車種 ------------------------------------------------------------------------------------
CREATE TABLE T_車種 (
    車種_ＩＤ          INTEGER PRIMARY KEY AUTOINCREMENT,
    車種_名前          TEXT CHECK (length(車種_名前) <= 50),
    車種_グレード      TEXT CHECK (length(車種_グレード) <= 100),
    車種_型式          TEXT CHECK (length(車種_型式) <= 50),
    車種_メーカー_ＩＤ INTEGER NOT NULL DEFAULT 1 REFERENCES T_メーカー (メーカー_ＩＤ),
    車種_メモ          TEXT CHECK (length(車種_メモ) <= 255),
    車種_登録日        TEXT CHECK (車種_登録日 IS NULL OR 車種_登録日 = '' OR date(車種_登録日, '+0 days') IS 車種_登録日),
    車種_更新日        TEXT CHECK (車種_更新日 IS NULL OR 車種_更新日 = '' OR date(車種_更新日, '+0 days') IS 車種_更新日)
);

-- 車両: customers' vehicles and the dealer's stock -----------------------------------------
CREATE TABLE T_車両 (
    車両_ＩＤ            INTEGER PRIMARY KEY AUTOINCREMENT,
    車両_車両番号        TEXT CHECK (length(車両_車両番号) <= 40),
    車両_区分            TEXT,
    車両_顧客_ＩＤ       INTEGER NOT NULL DEFAULT 1 REFERENCES T_顧客 (顧客_ＩＤ),
    車両_車種_ＩＤ       INTEGER NOT NULL DEFAULT 1 REFERENCES T_車種 (車種_ＩＤ),
    車両_ディーラー_ＩＤ INTEGER NOT NULL DEFAULT 1 REFERENCES T_取引先 (取引先_ＩＤ),
    車両_車体番号        TEXT CHECK (length(車両_車体番号) <= 40),
    -- kept as typed (e.g. "1500", "660"); the window does not check it
    車両_排気量          TEXT CHECK (length(車両_排気量) <= 5),
    車両_仕様            TEXT CHECK (length(車両_仕様) <= 50),
    車両_初年度登録日    TEXT CHECK (車両_初年度登録日 IS NULL OR 車両_初年度登録日 = '' OR date(車両_初年度登録日, '+0 days') IS 車両_初年度登録日),
    車両_車検日          TEXT CHECK (車両_車検日 IS NULL OR 車両_車検日 = '' OR date(車両_車検日, '+0 days') IS 車両_車検日),
    車両_車検満了日      TEXT CHECK (車両_車検満了日 IS NULL OR 車両_車検満了日 = '' OR date(車両_車検満了日, '+0 days') IS 車両_車検満了日),
    車両_点検日          TEXT CHECK (車両_点検日 IS NULL OR 車両_点検日 = '' OR date(車両_点検日, '+0 days') IS 車両_点検日),
    車両_点検満了日      TEXT CHECK (車両_点検満了日 IS NULL OR 車両_点検満了日 = '' OR date(車両_点検満了日, '+0 days') IS 車両_点検満了日),
    車両_車両_価格       INTEGER,
    車両_備考            TEXT CHECK (length(車両_備考) <= 50),
    車両_メモ            TEXT CHECK (length(車両_メモ) <= 255),
    車両_登録日          TEXT CHECK (車両_登録日 IS NULL OR 車両_登録日 = '' OR date(車両_登録日, '+0 days') IS 車両_登録日),
    車両_更新日          TEXT CHECK (車両_更新日 IS NULL OR 車両_更新日 = '' OR date(車両_更新日, '+0 days') IS 車両_更新日)
);

-- 保険種類 and its cover categories 損保種目 -----------------------------------------------
CREATE TABLE T_保険種類 (
    保険種類_ＩＤ           INTEGER PRIMARY KEY AUTOINCREMENT,
    保険種類_名前           TEXT CHECK (length(保険種類_名前) <= 50),
    保険種類_損保会社_ＩＤ  INTEGER NOT NULL DEFAULT 1 REFERENCES T_取引先 (取引先_ＩＤ),
    保険種類_メモ           TEXT CHECK (length(保険種類_メモ) <= 255),
    保険種類_登録日         TEXT CHECK (保険種類_登録日 IS NULL OR 保険種類_登録日 = '' OR date(保険種類_登録日, '+0 days') IS 保険種類_登録日),
    保険種類_更新日         TEXT CHECK (保険種類_更新日 IS NULL OR 保険種類_更新日 = '' OR date(保険種類_更新日, '+0 days') IS 保険種類_更新日)
);

CREATE TABLE T_損保種目 (
    損保種目_ＩＤ           INTEGER PRIMARY KEY AUTOINCREMENT,
    損保種目_保険種類_ＩＤ  INTEGER NOT NULL DEFAULT 1 REFERENCES T_保険種類 (保険種類_ＩＤ),
    損保種目_内容           TEXT CHECK (length(損保種目_内容) <= 50),
    損保種目_メモ           TEXT CHECK (length(損保種目_メモ) <= 255)
);

-- 保険: policies and their detail lines ------------------------------------------------------
CREATE TABLE T_保険 (
    保険_ＩＤ           INTEGER PRIMARY KEY AUTOINCREMENT,
    保険_証券番号       TEXT CHECK (length(保険_証券番号) <= 50),
    保険_保険種類_ＩＤ  INTEGER NOT NULL DEFAULT 1 REFERENCES T_保険種類 (保険種類_ＩＤ),
    保険_契約者_ＩＤ    INTEGER NOT NULL DEFAULT 1 REFERENCES T_顧客 (顧客_ＩＤ),
    保険_車両_ＩＤ      INTEGER NOT NULL DEFAULT 1 REFERENCES T_車両 (車両_ＩＤ),
    保険_保証開始日     TEXT CHECK (保険_保証開始日 IS NULL OR 保険_保証開始日 = '' OR date(保険_保証開始日, '+0 days') IS 保険_保証開始日),
    保険_保証終了日     TEXT CHECK (保険_保証終了日 IS NULL OR 保険_保証終了日 = '' OR date(保険_保証終了日, '+0 days') IS 保険_保証終了日),
    保険_支払方法       TEXT CHECK (length(保険_支払方法) <= 50),
    保険_備考           TEXT CHECK (length(保険_備考) <= 255),
    保険_メモ           TEXT CHECK (length(保険_メモ) <= 255),
    保険_登録日         TEXT CHECK (保険_登録日 IS NULL OR 保険_登録日 = '' OR date(保険_登録日, '+0 days') IS 保険_登録日),
    保険_更新日         TEXT CHECK (保険_更新日 IS NULL OR 保険_更新日 = '' OR date(保険_更新日, '+0 days') IS 保険_更新日)
);

-- A line always names its category; categories have no placeholder, so no default.
CREATE TABLE T_保険明細 (
    保険明細_ＩＤ           INTEGER PRIMARY KEY AUTOINCREMENT,
    保険明細_保険_ＩＤ      INTEGER NOT NULL DEFAULT 1 REFERENCES T_保険 (保険_ＩＤ),
    保険明細_損保種目_ＩＤ  INTEGER NOT NULL REFERENCES T_損保種目 (損保種目_ＩＤ),
    保険明細_内容           TEXT CHECK (length(保険明細_内容) <= 50),
    保険明細_保険料         INTEGER,
    保険明細_メモ           TEXT CHECK (length(保険明細_メモ) <= 255),
    保険明細_登録日         TEXT CHECK (保険明細_登録日 IS NULL OR 保険明細_登録日 = '' OR date(保険明細_登録日, '+0 days') IS 保険明細_登録日),
    保険明細_更新日         TEXT CHECK (保険明細_更新日 IS NULL OR 保険明細_更新日 = '' OR date(保険明細_更新日, '+0 days') IS 保険明細_更新日)
);

-- 従業員 ----------------------------------------------------------------------------------
CREATE TABLE T_従業員 (
    従業員_ＩＤ            INTEGER PRIMARY KEY AUTOINCREMENT,
    従業員_名前            TEXT CHECK (length(従業員_名前) <= 50),
    従業員_名前_フリガナ   TEXT CHECK (length(従業員_名前_フリガナ) <= 50),
    従業員_部署            TEXT CHECK (length(従業員_部署) <= 30),
    従業員_役職            TEXT CHECK (length(従業員_役職) <= 20),
    従業員_郵便番号        TEXT CHECK (length(従業員_郵便番号) <= 10),
    従業員_都道府県        TEXT CHECK (length(従業員_都道府県) <= 8),
    従業員_市町村名        TEXT CHECK (length(従業員_市町村名) <= 50),
    従業員_建物内住所      TEXT CHECK (length(従業員_建物内住所) <= 50),
    従業員_電話番号        TEXT CHECK (length(従業員_電話番号) <= 14),
    従業員_ＦＡＸ番号      TEXT CHECK (length(従業員_ＦＡＸ番号) <= 14),
    従業員_携帯電話番号    TEXT CHECK (length(従業員_携帯電話番号) <= 14),
    従業員_メールアドレス  TEXT,
    従業員_メモ            TEXT CHECK (length(従業員_メモ) <= 255),
    従業員_登録日          TEXT CHECK (従業員_登録日 IS NULL OR 従業員_登録日 = '' OR date(従業員_登録日, '+0 days') IS 従業員_登録日),
    従業員_更新日          TEXT CHECK (従業員_更新日 IS NULL OR 従業員_更新日 = '' OR date(従業員_更新日, '+0 days') IS 従業員_更新日)
);

-- データドキュメント: files attached to a record of any kind. Tied to the record only by
-- (kind ID as text, record ID), so no foreign key; the edit window removes them itself.
CREATE TABLE T_データドキュメント (
    ＩＤ            INTEGER PRIMARY KEY AUTOINCREMENT,
    内容            TEXT CHECK (length(内容) <= 50),
    パス            TEXT CHECK (length(パス) <= 255),
    オブジェクト_ＩＤ TEXT,
    テーブル_ＩＤ   INTEGER
);

-- Sort keys of the lists and link columns. Every link column is indexed: besides the joins,
-- a delete of a parent row looks its children up through them. Readings and names sorted
-- in Japanese order get sort-key columns and their indexes in datafile_sortkeys.sql.
CREATE INDEX IX_車両_車両番号       ON T_車両 (車両_車両番号);
CREATE INDEX IX_車両_区分_車両番号  ON T_車両 (車両_区分, 車両_車両番号);
CREATE INDEX IX_車両_顧客           ON T_車両 (車両_顧客_ＩＤ);
CREATE INDEX IX_車両_車種           ON T_車両 (車両_車種_ＩＤ);
CREATE INDEX IX_車両_ディーラー     ON T_車両 (車両_ディーラー_ＩＤ);
CREATE INDEX IX_保険_証券番号       ON T_保険 (保険_証券番号);
CREATE INDEX IX_保険_保険種類       ON T_保険 (保険_保険種類_ＩＤ);
CREATE INDEX IX_保険_契約者         ON T_保険 (保険_契約者_ＩＤ);
CREATE INDEX IX_保険_車両           ON T_保険 (保険_車両_ＩＤ);
CREATE INDEX IX_保険明細_保険       ON T_保険明細 (保険明細_保険_ＩＤ);
CREATE INDEX IX_保険明細_損保種目   ON T_保険明細 (保険明細_損保種目_ＩＤ);
CREATE INDEX IX_保険種類_損保会社   ON T_保険種類 (保険種類_損保会社_ＩＤ);
CREATE INDEX IX_損保種目_保険種類   ON T_損保種目 (損保種目_保険種類_ＩＤ);
CREATE INDEX IX_データドキュメント_対象 ON T_データドキュメント (オブジェクト_ＩＤ, テーブル_ＩＤ);

-- Placeholder rows (ID 1): "none" in links, never listed, never deleted. Empty names so
-- that a link left unset reads as nothing wherever it is shown. Parents first.
INSERT INTO T_メーカー (メーカー_ＩＤ, メーカー_名前, メーカー_メモ) VALUES (1, '', '');
INSERT INTO T_取引先 (取引先_ＩＤ, 取引先_区分, 取引先_名前, 取引先_名前_フリガナ,
    取引先_郵便番号, 取引先_都道府県, 取引先_市町村名, 取引先_建物内住所,
    取引先_電話番号, 取引先_ＦＡＸ番号, 取引先_携帯電話番号, 取引先_担当１, 取引先_担当２,
    取引先_メールアドレス, 取引先_メモ)
    VALUES (1, '', '', '', '', '', '', '', '', '', '', '', '', '', '');
INSERT INTO T_顧客 (顧客_ＩＤ, 顧客_名前, 顧客_名前_フリガナ, 顧客_名前１, 顧客_名前１_フリガナ,
    顧客_郵便番号, 顧客_都道府県, 顧客_市町村名, 顧客_建物内住所,
    顧客_電話番号, 顧客_ＦＡＸ番号, 顧客_携帯電話番号, 顧客_メールアドレス,
    顧客_区分, 顧客_ランク, 顧客_メモ)
    VALUES (1, '', '', '', '', '', '', '', '', '', '', '', '', '', '', '');
INSERT INTO T_車種 (車種_ＩＤ, 車種_名前, 車種_グレード, 車種_型式, 車種_メーカー_ＩＤ, 車種_メモ)
    VALUES (1, '', '', '', 1, '');
INSERT INTO T_車両 (車両_ＩＤ, 車両_車両番号, 車両_区分, 車両_顧客_ＩＤ, 車両_車種_ＩＤ,
    車両_ディーラー_ＩＤ, 車両_車体番号, 車両_排気量, 車両_仕様, 車両_車両_価格, 車両_備考, 車両_メモ)
    VALUES (1, '', '', 1, 1, 1, '', '', '', 0, '', '');
INSERT INTO T_保険種類 (保険種類_ＩＤ, 保険種類_名前, 保険種類_損保会社_ＩＤ, 保険種類_メモ)
    VALUES (1, '', 1, '');
INSERT INTO T_保険 (保険_ＩＤ, 保険_証券番号, 保険_保険種類_ＩＤ, 保険_契約者_ＩＤ, 保険_車両_ＩＤ,
    保険_支払方法, 保険_備考, 保険_メモ)
    VALUES (1, '', 1, 1, 1, '', '', '');
INSERT INTO T_従業員 (従業員_ＩＤ, 従業員_名前, 従業員_名前_フリガナ, 従業員_部署, 従業員_役職,
    従業員_郵便番号, 従業員_都道府県, 従業員_市町村名, 従業員_建物内住所,
    従業員_電話番号, 従業員_ＦＡＸ番号, 従業員_携帯電話番号, 従業員_メールアドレス, 従業員_メモ)
    VALUES (1, '', '', '', '', '', '', '', '', '', '', '', '', '');

-- Stored selection queries the edit windows open. Left joins: a vehicle or policy is never
-- hidden from its customer's lists, whatever happened to its type or kind.
CREATE VIEW Q_車両_抽出 AS
SELECT T_車両.*,
       T_車種.車種_名前, T_車種.車種_グレード,
       T_メーカー.メーカー_名前
  FROM T_車両
  LEFT JOIN T_車種     ON T_車種.車種_ＩＤ = T_車両.車両_車種_ＩＤ
  LEFT JOIN T_メーカー ON T_メーカー.メーカー_ＩＤ = T_車種.車種_メーカー_ＩＤ;

CREATE VIEW Q_保険_抽出 AS
SELECT T_保険.*,
       T_保険種類.保険種類_名前
  FROM T_保険
  LEFT JOIN T_保険種類 ON T_保険種類.保険種類_ＩＤ = T_保険.保険_保険種類_ＩＤ;

-- Stored print queries the report layouts read. Each offers its main table whole plus the
-- names the layouts print beside it; the placeholder rows are included, the selection
-- formulas leave them out. Inner joins, as every link names a row.
CREATE VIEW Q_顧客_印刷 AS
SELECT T_顧客.*
  FROM T_顧客;

CREATE VIEW Q_車両_印刷 AS
SELECT T_車両.*,
       T_車種.車種_名前, T_車種.車種_グレード, T_車種.車種_型式,
       T_メーカー.メーカー_名前,
       T_取引先.取引先_名前,
       T_顧客.顧客_名前, T_顧客.顧客_名前_フリガナ, T_顧客.顧客_名前１,
       T_顧客.顧客_郵便番号, T_顧客.顧客_都道府県, T_顧客.顧客_市町村名, T_顧客.顧客_建物内住所,
       T_顧客.顧客_電話番号, T_顧客.顧客_携帯電話番号
  FROM T_車両
  INNER JOIN T_車種     ON T_車種.車種_ＩＤ = T_車両.車両_車種_ＩＤ
  INNER JOIN T_メーカー ON T_メーカー.メーカー_ＩＤ = T_車種.車種_メーカー_ＩＤ
  INNER JOIN T_取引先   ON T_取引先.取引先_ＩＤ = T_車両.車両_ディーラー_ＩＤ
  INNER JOIN T_顧客     ON T_顧客.顧客_ＩＤ = T_車両.車両_顧客_ＩＤ;

-- 取引先_名前 here is the insurer of the policy's kind.
CREATE VIEW Q_保険_印刷 AS
SELECT T_保険.*,
       T_保険種類.保険種類_名前,
       T_取引先.取引先_名前,
       T_顧客.顧客_名前, T_顧客.顧客_名前_フリガナ,
       T_顧客.顧客_郵便番号, T_顧客.顧客_都道府県, T_顧客.顧客_市町村名, T_顧客.顧客_建物内住所,
       T_顧客.顧客_電話番号, T_顧客.顧客_携帯電話番号,
       T_車両.車両_車両番号, T_車両.車両_車体番号, T_車両.車両_初年度登録日, T_車両.車両_車検満了日,
       T_車種.車種_名前, T_車種.車種_グレード,
       T_メーカー.メーカー_名前
  FROM T_保険
  INNER JOIN T_保険種類 ON T_保険種類.保険種類_ＩＤ = T_保険.保険_保険種類_ＩＤ
  INNER JOIN T_取引先   ON T_取引先.取引先_ＩＤ = T_保険種類.保険種類_損保会社_ＩＤ
  INNER JOIN T_顧客     ON T_顧客.顧客_ＩＤ = T_保険.保険_契約者_ＩＤ
  INNER JOIN T_車両     ON T_車両.車両_ＩＤ = T_保険.保険_車両_ＩＤ
  INNER JOIN T_車種     ON T_車種.車種_ＩＤ = T_車両.車両_車種_ＩＤ
  INNER JOIN T_メーカー ON T_メーカー.メーカー_ＩＤ = T_車種.車種_メーカー_ＩＤ;

-- One row per detail line, with its category and the policy it belongs to.
CREATE VIEW Q_保険明細_印刷 AS
SELECT T_保険明細.*,
       T_損保種目.損保種目_内容,
       Q_保険_印刷.*
  FROM T_保険明細
  INNER JOIN T_損保種目  ON T_損保種目.損保種目_ＩＤ = T_保険明細.保険明細_損保種目_ＩＤ
  INNER JOIN Q_保険_印刷 ON Q_保険_印刷.保険_ＩＤ = T_保険明細.保険明細_保険_ＩＤ;

CREATE VIEW Q_取引先_印刷 AS
SELECT T_取引先.*
  FROM T_取引先;

CREATE VIEW Q_従業員_印刷 AS
SELECT T_従業員.*
  FROM T_従業員;
