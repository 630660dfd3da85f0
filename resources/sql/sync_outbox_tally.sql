-- The outbox census's tallies, kept with the connection as temporary objects (a file holds no trigger, so one that
-- is sent or received carries none): the rows counted by kind, operation, status and attempts, and the entities
-- with more than one outstanding row. The store fills them from the rows once, then these triggers keep them as rows
-- change; the state row holds the file's data version, which moves when another connection commits, so the store
-- knows when to fill them again.
DROP TRIGGER IF EXISTS temp.sync_outbox_tally_on_insert;
DROP TRIGGER IF EXISTS temp.sync_outbox_tally_on_delete;
DROP TRIGGER IF EXISTS temp.sync_outbox_tally_on_update;
DROP TRIGGER IF EXISTS temp.sync_outbox_tally_duplicates_on_insert;
DROP TRIGGER IF EXISTS temp.sync_outbox_tally_duplicates_on_delete;
DROP TRIGGER IF EXISTS temp.sync_outbox_tally_duplicates_on_join;
DROP TRIGGER IF EXISTS temp.sync_outbox_tally_duplicates_on_leave;
DROP TABLE IF EXISTS temp.sync_outbox_tally;
DROP TABLE IF EXISTS temp.sync_outbox_tally_state;

CREATE TEMP TABLE sync_outbox_tally (
    entity_type TEXT NOT NULL,
    operation TEXT NOT NULL,
    status TEXT NOT NULL,
    attempt_count INTEGER NOT NULL,
    rows INTEGER NOT NULL,
    PRIMARY KEY (entity_type, operation, status, attempt_count)
) WITHOUT ROWID;
CREATE TEMP TRIGGER sync_outbox_tally_on_insert AFTER INSERT ON main.sync_outbox
BEGIN
    INSERT INTO sync_outbox_tally (entity_type, operation, status, attempt_count, rows)
    VALUES (COALESCE(NEW.entity_type, ''), COALESCE(NEW.operation, ''), COALESCE(NEW.status, ''),
        COALESCE(NEW.attempt_count, 0), 1)
    ON CONFLICT DO UPDATE SET rows = rows + 1;
END;
CREATE TEMP TRIGGER sync_outbox_tally_on_delete AFTER DELETE ON main.sync_outbox
BEGIN
    UPDATE sync_outbox_tally SET rows = rows - 1
    WHERE entity_type = COALESCE(OLD.entity_type, '') AND operation = COALESCE(OLD.operation, '')
        AND status = COALESCE(OLD.status, '') AND attempt_count = COALESCE(OLD.attempt_count, 0);
    DELETE FROM sync_outbox_tally WHERE rows <= 0;
END;
CREATE TEMP TRIGGER sync_outbox_tally_on_update
AFTER UPDATE OF entity_type, operation, status, attempt_count ON main.sync_outbox
WHEN OLD.entity_type IS NOT NEW.entity_type OR OLD.operation IS NOT NEW.operation OR OLD.status IS NOT NEW.status
    OR OLD.attempt_count IS NOT NEW.attempt_count
BEGIN
    UPDATE sync_outbox_tally SET rows = rows - 1
    WHERE entity_type = COALESCE(OLD.entity_type, '') AND operation = COALESCE(OLD.operation, '')
        AND status = COALESCE(OLD.status, '') AND attempt_count = COALESCE(OLD.attempt_count, 0);
    DELETE FROM sync_outbox_tally WHERE rows <= 0;
    INSERT INTO sync_outbox_tally (entity_type, operation, status, attempt_count, rows)
    VALUES (COALESCE(NEW.entity_type, ''), COALESCE(NEW.operation, ''), COALESCE(NEW.status, ''),
        COALESCE(NEW.attempt_count, 0), 1)
    ON CONFLICT DO UPDATE SET rows = rows + 1;
END;

-- Rows join or leave an entity's outstanding rows one at a time, so the entity becomes a duplicate when a row brings
-- its count to two and stops being one when a row leaves it at one.
CREATE TEMP TABLE sync_outbox_tally_state (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    duplicate_entities INTEGER NOT NULL,
    data_version INTEGER NOT NULL
);
CREATE TEMP TRIGGER sync_outbox_tally_duplicates_on_insert AFTER INSERT ON main.sync_outbox
WHEN NEW.status IN ('pending', 'failed', 'inFlight')
BEGIN
    UPDATE sync_outbox_tally_state SET duplicate_entities = duplicate_entities + 1
    WHERE (SELECT COUNT(*) FROM sync_outbox WHERE entity_id = NEW.entity_id AND entity_type = NEW.entity_type
        AND status IN ('pending', 'failed', 'inFlight')) = 2;
END;
CREATE TEMP TRIGGER sync_outbox_tally_duplicates_on_delete AFTER DELETE ON main.sync_outbox
WHEN OLD.status IN ('pending', 'failed', 'inFlight')
BEGIN
    UPDATE sync_outbox_tally_state SET duplicate_entities = duplicate_entities - 1
    WHERE (SELECT COUNT(*) FROM sync_outbox WHERE entity_id = OLD.entity_id AND entity_type = OLD.entity_type
        AND status IN ('pending', 'failed', 'inFlight')) = 1;
END;
CREATE TEMP TRIGGER sync_outbox_tally_duplicates_on_join
AFTER UPDATE OF entity_id, entity_type, status ON main.sync_outbox
WHEN NEW.status IN ('pending', 'failed', 'inFlight') AND NOT (OLD.status IN ('pending', 'failed', 'inFlight')
    AND OLD.entity_id IS NEW.entity_id AND OLD.entity_type IS NEW.entity_type)
BEGIN
    UPDATE sync_outbox_tally_state SET duplicate_entities = duplicate_entities + 1
    WHERE (SELECT COUNT(*) FROM sync_outbox WHERE entity_id = NEW.entity_id AND entity_type = NEW.entity_type
        AND status IN ('pending', 'failed', 'inFlight')) = 2;
END;
CREATE TEMP TRIGGER sync_outbox_tally_duplicates_on_leave
AFTER UPDATE OF entity_id, entity_type, status ON main.sync_outbox
WHEN OLD.status IN ('pending', 'failed', 'inFlight') AND NOT (NEW.status IN ('pending', 'failed', 'inFlight')
    AND OLD.entity_id IS NEW.entity_id AND OLD.entity_type IS NEW.entity_type)
BEGIN
    UPDATE sync_outbox_tally_state SET duplicate_entities = duplicate_entities - 1
    WHERE (SELECT COUNT(*) FROM sync_outbox WHERE entity_id = OLD.entity_id AND entity_type = OLD.entity_type
        AND status IN ('pending', 'failed', 'inFlight')) = 1;
END;
