-- Sort keys of the readings and names the lists put in Japanese order (db/SortKeys.h).
--
-- Each key column holds ICU's Japanese sort key of the column it is named after, as a
-- BLOB: byte order is the Japanese order, so the indexes use SQLite's own BINARY order
-- and the file needs no collation or function of the program. The program writes the
-- keys; the triggers only clear a key when its text changes, so that a text changed by
-- another tool gets a fresh key when the program next opens the file.
--
-- Run after datafile.sql by the template build, and once by the program on a data file
-- of an earlier build (whose sort indexes used a collation of the program's own).

ALTER TABLE T_顧客     ADD COLUMN 顧客_名前_フリガナ_ソートキー   BLOB;
ALTER TABLE T_車種     ADD COLUMN 車種_名前_ソートキー           BLOB;
ALTER TABLE T_車種     ADD COLUMN 車種_グレード_ソートキー       BLOB;
ALTER TABLE T_メーカー ADD COLUMN メーカー_名前_ソートキー       BLOB;
ALTER TABLE T_保険種類 ADD COLUMN 保険種類_名前_ソートキー       BLOB;
ALTER TABLE T_取引先   ADD COLUMN 取引先_名前_フリガナ_ソートキー BLOB;
ALTER TABLE T_従業員   ADD COLUMN 従業員_名前_フリガナ_ソートキー BLOB;

CREATE INDEX IX_顧客_フリガナ        ON T_顧客 (顧客_名前_フリガナ_ソートキー);
CREATE INDEX IX_車種_メーカー_名前   ON T_車種 (車種_メーカー_ＩＤ, 車種_名前_ソートキー, 車種_グレード_ソートキー);
CREATE INDEX IX_メーカー_名前        ON T_メーカー (メーカー_名前_ソートキー);
CREATE INDEX IX_保険種類_名前        ON T_保険種類 (保険種類_名前_ソートキー);
CREATE INDEX IX_取引先_区分_フリガナ ON T_取引先 (取引先_区分, 取引先_名前_フリガナ_ソートキー);
CREATE INDEX IX_従業員_フリガナ      ON T_従業員 (従業員_名前_フリガナ_ソートキー);

CREATE TRIGGER TR_顧客_名前_フリガナ_ソートキー AFTER UPDATE OF 顧客_名前_フリガナ ON T_顧客
    WHEN NEW.顧客_名前_フリガナ IS NOT OLD.顧客_名前_フリガナ
BEGIN
    UPDATE T_顧客 SET 顧客_名前_フリガナ_ソートキー = NULL WHERE 顧客_ＩＤ = NEW.顧客_ＩＤ;
END;

CREATE TRIGGER TR_車種_名前_ソートキー AFTER UPDATE OF 車種_名前 ON T_車種
    WHEN NEW.車種_名前 IS NOT OLD.車種_名前
BEGIN
    UPDATE T_車種 SET 車種_名前_ソートキー = NULL WHERE 車種_ＩＤ = NEW.車種_ＩＤ;
END;

CREATE TRIGGER TR_車種_グレード_ソートキー AFTER UPDATE OF 車種_グレード ON T_車種
    WHEN NEW.車種_グレード IS NOT OLD.車種_グレード
BEGIN
    UPDATE T_車種 SET 車種_グレード_ソートキー = NULL WHERE 車種_ＩＤ = NEW.車種_ＩＤ;
END;

CREATE TRIGGER TR_メーカー_名前_ソートキー AFTER UPDATE OF メーカー_名前 ON T_メーカー
    WHEN NEW.メーカー_名前 IS NOT OLD.メーカー_名前
BEGIN
    UPDATE T_メーカー SET メーカー_名前_ソートキー = NULL WHERE メーカー_ＩＤ = NEW.メーカー_ＩＤ;
END;

CREATE TRIGGER TR_保険種類_名前_ソートキー AFTER UPDATE OF 保険種類_名前 ON T_保険種類
    WHEN NEW.保険種類_名前 IS NOT OLD.保険種類_名前
BEGIN
    UPDATE T_保険種類 SET 保険種類_名前_ソートキー = NULL WHERE 保険種類_ＩＤ = NEW.保険種類_ＩＤ;
END;

CREATE TRIGGER TR_取引先_名前_フリガナ_ソートキー AFTER UPDATE OF 取引先_名前_フリガナ ON T_取引先
    WHEN NEW.取引先_名前_フリガナ IS NOT OLD.取引先_名前_フリガナ
BEGIN
    UPDATE T_取引先 SET 取引先_名前_フリガナ_ソートキー = NULL WHERE 取引先_ＩＤ = NEW.取引先_ＩＤ;
END;

CREATE TRIGGER TR_従業員_名前_フリガナ_ソートキー AFTER UPDATE OF 従業員_名前_フリガナ ON T_従業員
    WHEN NEW.従業員_名前_フリガナ IS NOT OLD.従業員_名前_フリガナ
BEGIN
    UPDATE T_従業員 SET 従業員_名前_フリガナ_ソートキー = NULL WHERE 従業員_ＩＤ = NEW.従業員_ＩＤ;
END;
