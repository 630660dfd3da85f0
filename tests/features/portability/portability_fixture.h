/*
 * Builds a small card catalog on disk with the real repository and portability wiring over it, and
 * answers the file dialogs in place of a user, so that the portability screens can be driven from
 * a test. The repository and the wiring work on the same database, which the catalog fixture owns
 * and merely lends out. A test sets the panels' answer before it triggers a screen, then reads
 * back what the panels were asked. Background work is drained before the catalog goes away.
 */
#pragma once

#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/support/catalog_fixture.h"
#include "features/portability/portability_services.h"
#include "features/portability/portability_wiring.h"
#include "foundation/files/file_contents.h"
#include "foundation/notifications/notification_center.h"
#include "support/answering_confirming.h"
#include "support/test_environment.h"
#include "ui/components/user_confirming.h"
#include "ui/platform/tessavane_file_panels.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane::testing {

// Answers every panel with the location a test chose, or cancels; records what each panel proposed.
class PortabilityFakePanels final : public TessavaneFilePanels {
public:
    std::optional<std::filesystem::path> openFile(const std::vector<FileContentType>& types, bool directories) override
    {
        openedTypes.push_back(types);
        openedDirectories = directories;
        return chosen;
    }
    std::optional<std::filesystem::path> saveFile(const std::string& name, FileContentType type) override
    {
        proposedNames.push_back(name);
        proposedTypes.push_back(type);
        return chosen;
    }
    std::optional<std::filesystem::path> chooseDirectory() override
    {
        ++directoriesAsked;
        return chosen;
    }

    // Empty means the user cancelled. The answer stays in place for later panels too, so a test
    // that moves on to another file has to set it again.
    std::optional<std::filesystem::path> chosen;
    std::vector<std::vector<FileContentType>> openedTypes;
    bool openedDirectories = false;
    std::vector<std::string> proposedNames;
    std::vector<FileContentType> proposedTypes;
    int directoriesAsked = 0;
};

// The small catalog in a storage root of its own ("catalog.sqlite" inside it) behind the real repository, as the
// portability screens reach it. Copies: Charizard twice (one for trade, bought for 987.65 EUR), Pikachu once.
class PortabilityFixture {
public:
    // The shared pointer gets a deleter that does nothing, because the database belongs to the
    // catalog member; a normal deleter would destroy it a second time.
    PortabilityFixture()
        : database(std::shared_ptr<SQLiteDatabase>(&catalog.database(), [](SQLiteDatabase*) {}))
        , repository(std::make_shared<SQLiteCardRepository>(database, NotificationCenter::shared()))
        , wiring(std::make_shared<PortabilityWiring>(database, catalog.folder(), "1.2.0", NotificationCenter::shared()))
    {
        db().execute("UPDATE collection_items SET purchase_price = 987.65, purchase_currency = 'EUR' "
                     "WHERE is_for_trade = 1;");
    }
    // This body runs before the members are destroyed, so pool tasks finish while the database
    // still exists. The events they queued for this thread are delivered after that, hence the
    // order of the two calls.
    ~PortabilityFixture()
    {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    SQLiteDatabase& db() { return catalog.database(); }
    const std::filesystem::path& root() const { return catalog.folder(); }
    PortabilityServices services() const { return {wiring, repository->settings()}; }
    std::int64_t copies() { return db().scalarInt("SELECT COUNT(*) FROM collection_items;"); }
    // Writes past the settings repository. A key that is already stored is replaced, and
    // parameters are numbered from 1.
    void storeSetting(const std::string& key, const std::string& value)
    {
        db().run("INSERT OR REPLACE INTO settings (key, value, updated_at) VALUES (?, ?, '2025-01-01T00:00:00.000Z');",
                 [&](SQLiteStatement& statement) {
                     statement.bind(key, 1);
                     statement.bind(value, 2);
                 });
    }
    // A file that can't be read gives empty text, so a search in it fails as an ordinary
    // expectation.
    static std::string contents(const std::filesystem::path& file) { return readFileContents(file).value_or(""); }

    // Must stay the first member: the constructor builds the others from it, and members are
    // destroyed in reverse order, so it outlives the borrowed pointer.
    CatalogFixture catalog;
    std::shared_ptr<SQLiteDatabase> database;
    std::shared_ptr<SQLiteCardRepository> repository;
    std::shared_ptr<PortabilityWiring> wiring;
    TemporaryDirectory folder;
};

} // namespace tessavane::testing
