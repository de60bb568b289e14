-- Template of the work schedule (初期化DB2.mdb).
--
-- "ＩＤ", "１", "２" in names are full-width. Dates are ISO text 'yyyy-mm-dd', times
-- 'hh:mm:ss' (NULL or '' when unset); the checks refuse other forms so that ordering and
-- the day queries stay right. Flags and codes are whole numbers; 着手通知_分設定 may
-- carry a fraction.

CREATE TABLE T_作業 (
    ＩＤ                INTEGER PRIMARY KEY AUTOINCREMENT,
    状態フラグ          INTEGER,
    内容                TEXT,
    メモ                TEXT,
    場所                TEXT,
    担当_フラグ         INTEGER,
    担当_名前           TEXT,
    担当_ＩＤ           INTEGER,
    対象_フラグ         INTEGER,
    対象_名前           TEXT,
    対象_ＩＤ           INTEGER,
    関連１_フラグ       INTEGER,
    関連１_名前         TEXT,
    関連１_ＩＤ         INTEGER,
    関連２_フラグ       INTEGER,
    関連２_名前         TEXT,
    関連２_ＩＤ         INTEGER,
    取引先_フラグ       INTEGER,
    取引先_名前         TEXT,
    取引先_ＩＤ         INTEGER,
    着手予定_フラグ     INTEGER,
    着手予定_日付       TEXT CHECK (着手予定_日付 IS NULL OR 着手予定_日付 = '' OR date(着手予定_日付, '+0 days') IS 着手予定_日付),
    着手予定_時刻       TEXT CHECK (着手予定_時刻 IS NULL OR 着手予定_時刻 = '' OR (time(着手予定_時刻) IS 着手予定_時刻 AND 着手予定_時刻 < '24')),
    着手実績_日付       TEXT CHECK (着手実績_日付 IS NULL OR 着手実績_日付 = '' OR date(着手実績_日付, '+0 days') IS 着手実績_日付),
    着手実績_時刻       TEXT CHECK (着手実績_時刻 IS NULL OR 着手実績_時刻 = '' OR (time(着手実績_時刻) IS 着手実績_時刻 AND 着手実績_時刻 < '24')),
    完了予定_フラグ     INTEGER,
    完了予定_日付       TEXT CHECK (完了予定_日付 IS NULL OR 完了予定_日付 = '' OR date(完了予定_日付, '+0 days') IS 完了予定_日付),
    完了予定_時刻       TEXT CHECK (完了予定_時刻 IS NULL OR 完了予定_時刻 = '' OR (time(完了予定_時刻) IS 完了予定_時刻 AND 完了予定_時刻 < '24')),
    完了実績_日付       TEXT CHECK (完了実績_日付 IS NULL OR 完了実績_日付 = '' OR date(完了実績_日付, '+0 days') IS 完了実績_日付),
    完了実績_時刻       TEXT CHECK (完了実績_時刻 IS NULL OR 完了実績_時刻 = '' OR (time(完了実績_時刻) IS 完了実績_時刻 AND 完了実績_時刻 < '24')),
    着手通知_フラグ     INTEGER,
    着手通知_状態コード INTEGER,
    着手通知_分設定     NUMERIC,
    定期_フラグ         INTEGER,
    -- 0 when the task belongs to no rule, so this is not a foreign key
    定期_ＩＤ           INTEGER,
    -- The day the rule 定期_ＩＤ made this task for: its planned start then. NULL for tasks
    -- the rule did not make; cleared once the task is moved off that day or off its rule:
    -- the key below then no longer holds the day and the rule may make it again. (No comma
    -- in this comment: sqlite3's DROP COLUMN of the last column looks back for one.)
    定期_日付           TEXT
);

-- Items and documents are removed by the system before their task; the engine refuses a
-- task delete that would leave them behind (3200 upstairs), and nothing cascades.
CREATE TABLE T_チェックリスト (
    ＩＤ        INTEGER PRIMARY KEY AUTOINCREMENT,
    順序番号    INTEGER,
    内容        TEXT,
    チェック    INTEGER,
    作業_ＩＤ   INTEGER REFERENCES T_作業 (ＩＤ)
);

CREATE TABLE T_ドキュメント (
    ＩＤ        INTEGER PRIMARY KEY AUTOINCREMENT,
    内容        TEXT,
    パス        TEXT,
    作業_ＩＤ   INTEGER REFERENCES T_作業 (ＩＤ)
);

-- 作業_ＩＤ names the rule's master task, but it is not a foreign key: a new rule is stored
-- before its master exists, and a confirmed rule replaces its master (the old one is removed
-- while the rule still names it) before pointing at the new one.
CREATE TABLE T_定期スケジュール (
    ＩＤ             INTEGER PRIMARY KEY AUTOINCREMENT,
    作業_ＩＤ        INTEGER,
    パターン区分     INTEGER,
    パターン種別     INTEGER,
    日_間隔          INTEGER,
    週_間隔          INTEGER,
    週_曜日          TEXT,
    月_日付          TEXT,
    期間_開始日      TEXT CHECK (期間_開始日 IS NULL OR 期間_開始日 = '' OR date(期間_開始日, '+0 days') IS 期間_開始日),
    期間_終了フラグ  INTEGER,
    期間_終了日      TEXT CHECK (期間_終了日 IS NULL OR 期間_終了日 = '' OR date(期間_終了日, '+0 days') IS 期間_終了日),
    着手_時刻フラグ  INTEGER,
    着手_時刻        TEXT CHECK (着手_時刻 IS NULL OR 着手_時刻 = '' OR (time(着手_時刻) IS 着手_時刻 AND 着手_時刻 < '24')),
    完了_日数        INTEGER,
    完了_時刻フラグ  INTEGER,
    完了_時刻        TEXT CHECK (完了_時刻 IS NULL OR 完了_時刻 = '' OR (time(完了_時刻) IS 完了_時刻 AND 完了_時刻 < '24'))
);

-- One row, made by the daily upkeep on its first run (both dates yesterday). The template
-- leaves it empty: a row with a fixed date would make the first upkeep generate every day
-- since then.
CREATE TABLE T_スケジュール管理 (
    ＩＤ                INTEGER PRIMARY KEY AUTOINCREMENT,
    最終スケジュール日  TEXT CHECK (最終スケジュール日 IS NULL OR 最終スケジュール日 = '' OR date(最終スケジュール日, '+0 days') IS 最終スケジュール日),
    保存満期日          TEXT CHECK (保存満期日 IS NULL OR 保存満期日 = '' OR date(保存満期日, '+0 days') IS 保存満期日)
);

-- The day lists select by state and planned start and sort by planned start; generation and
-- upkeep look tasks up by day and by rule; templates are state 99.
CREATE INDEX IX_作業_状態_着手予定   ON T_作業 (状態フラグ, 着手予定_日付, 着手予定_時刻);
CREATE INDEX IX_作業_着手予定        ON T_作業 (着手予定_日付, 着手予定_時刻);
-- Tasks in progress are listed on every day until their planned completion.
CREATE INDEX IX_作業_状態_完了予定   ON T_作業 (状態フラグ, 完了予定_日付);
CREATE INDEX IX_作業_定期            ON T_作業 (定期_ＩＤ);
CREATE INDEX IX_チェックリスト_作業  ON T_チェックリスト (作業_ＩＤ, 順序番号);
CREATE INDEX IX_ドキュメント_作業    ON T_ドキュメント (作業_ＩＤ);
CREATE INDEX IX_定期スケジュール_作業 ON T_定期スケジュール (作業_ＩＤ);
-- A rule makes at most one task a day, also when two desks make the day's tasks at once or
-- a crash cut a catch-up short: a second task of the same rule made for the same day is
-- refused. Only the day a task was made for is keyed, not its planned start, so a user
-- who moves a task onto a day where its rule has a task is never refused.
CREATE UNIQUE INDEX UX_作業_定期_日付 ON T_作業 (定期_ＩＤ, 定期_日付) WHERE 定期_日付 IS NOT NULL;

-- Sample tasks of a dealership's day, not started. Creating a database moves their dates to
-- the day it is made and clears their announcement state; the times stay.
INSERT INTO T_作業 (ＩＤ, 状態フラグ, 内容, メモ, 場所,
    担当_フラグ, 担当_名前, 担当_ＩＤ, 対象_フラグ, 対象_名前, 対象_ＩＤ,
    関連１_フラグ, 関連１_名前, 関連１_ＩＤ, 関連２_フラグ, 関連２_名前, 関連２_ＩＤ,
    取引先_フラグ, 取引先_名前, 取引先_ＩＤ,
    着手予定_フラグ, 着手予定_日付, 着手予定_時刻, 着手実績_日付, 着手実績_時刻,
    完了予定_フラグ, 完了予定_日付, 完了予定_時刻, 完了実績_日付, 完了実績_時刻,
    着手通知_フラグ, 着手通知_状態コード, 着手通知_分設定, 定期_フラグ, 定期_ＩＤ)
VALUES
 (1, 0, '朝礼・本日の予定確認',
     '来店予約・納車・入庫の予定を全員で確認する。', 'ショールーム',
     0, '店長', 0, 0, '', 0, 0, '', 0, 0, '', 0, 0, '', 0,
     0, '2026-01-05', '09:00:00', '2026-01-05', '09:00:00',
     0, '2026-01-05', '09:15:00', '2026-01-05', '09:15:00',
     1, 0, 10, 0, 0),
 (2, 0, '車検の案内の電話',
     '車検満了日が来月の顧客へ案内する。' || char(13, 10) ||
     '入庫希望日と代車の要否を聞き、予約表に記入すること。', '事務所',
     0, '営業部　佐藤', 0, 0, '車検満了が来月の顧客', 0, 0, '', 0, 0, '', 0, 0, '', 0,
     0, '2026-01-05', '10:00:00', '2026-01-05', '10:00:00',
     0, '2026-01-05', '11:30:00', '2026-01-05', '11:30:00',
     0, 0, 15, 0, 0),
 (3, 0, '12か月点検整備',
     '点検後、次回点検日を車両情報に登録する。', '整備工場　第2ピット',
     0, 'サービス部　田中', 0, 0, '山本様　ハルカゼ', 0, 0, '', 0, 0, '', 0, 0, '', 0,
     0, '2026-01-05', '10:30:00', '2026-01-05', '10:30:00',
     0, '2026-01-05', '12:00:00', '2026-01-05', '12:00:00',
     0, 0, 15, 0, 0),
 (4, 0, '納車準備（新車）',
     '納車は明日10時。ご家族で来店予定。', '整備工場',
     0, 'サービス部　田中', 0, 0, '鈴木様　モリノワ', 0, 0, '', 0, 0, '', 0, 0, '', 0,
     0, '2026-01-05', '13:00:00', '2026-01-05', '13:00:00',
     0, '2026-01-05', '15:00:00', '2026-01-05', '15:00:00',
     0, 0, 15, 0, 0),
 (5, 0, '自動車保険の更新案内',
     '満期日の2か月前までに案内を送る。', '事務所',
     0, '営業部　佐藤', 0, 0, '保険満期が近い契約', 0, 0, '', 0, 0, '', 0, 0, '', 0,
     0, '2026-01-05', '14:00:00', '2026-01-05', '14:00:00',
     0, '2026-01-05', '15:00:00', '2026-01-05', '15:00:00',
     0, 0, 15, 0, 0),
 (6, 0, '下取り車の査定',
     '商談中のお客様の下取り車。査定額は店長の確認を取ること。', '展示場',
     0, '営業部　高橋', 0, 0, '中村様　ソラミナ', 0, 0, '', 0, 0, '', 0, 0, '', 0,
     0, '2026-01-05', '15:30:00', '2026-01-05', '15:30:00',
     0, '2026-01-05', '16:30:00', '2026-01-05', '16:30:00',
     0, 0, 15, 0, 0),
 (7, 0, '日報の作成',
     '', '事務所',
     0, '店長', 0, 0, '', 0, 0, '', 0, 0, '', 0, 0, '', 0,
     0, '2026-01-05', '17:30:00', '2026-01-05', '17:30:00',
     0, '2026-01-05', '18:00:00', '2026-01-05', '18:00:00',
     0, 0, 15, 0, 0);

INSERT INTO T_チェックリスト (順序番号, 内容, チェック, 作業_ＩＤ) VALUES
 (1, '本日の来店予約の確認', 0, 1),
 (2, '納車・入庫予定の確認', 0, 1),
 (3, '担当の割り振り', 0, 1),
 (1, '対象顧客の一覧を印刷', 0, 2),
 (2, '電話で車検の案内', 0, 2),
 (3, '入庫日の予約を登録', 0, 2),
 (4, '代車の手配', 0, 2),
 (1, 'ブレーキの点検', 0, 3),
 (2, 'タイヤの溝・空気圧の点検', 0, 3),
 (3, 'エンジンオイルの交換', 0, 3),
 (4, 'バッテリーの点検', 0, 3),
 (5, '点検記録簿の記入', 0, 3),
 (1, '洗車・室内清掃', 0, 4),
 (2, 'ナンバープレートの取付', 0, 4),
 (3, '納車前点検', 0, 4),
 (4, '取扱説明書・保証書の準備', 0, 4),
 (5, 'ガソリンの補給', 0, 4),
 (1, '満期日の確認', 0, 5),
 (2, '更新見積書の作成', 0, 5),
 (3, '案内状の送付', 0, 5),
 (1, '外装の傷・へこみの確認', 0, 6),
 (2, '走行距離の確認', 0, 6),
 (3, '修復歴の確認', 0, 6),
 (4, '査定額の算出', 0, 6),
 (1, '売上の集計', 0, 7),
 (2, '翌日の予定の確認', 0, 7);
