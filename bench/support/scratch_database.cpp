/*
 * Creates the folder, opens the database in it and installs the schema; a random number in the
 * folder's name keeps runs apart.
 */
#include "scratch_database.h"

#include <random>
#include <string>
#include <system_error>

namespace tessavane::bench {

ScratchDatabase::ScratchDatabase(std::string_view name)
    : m_folder(std::filesystem::temp_directory_path() /
               ("tessavane-bench-" + std::string(name) + "-" + std::to_string(std::random_device{}())))
{
    std::filesystem::create_directories(m_folder);
    database = std::make_shared<SQLiteDatabase>(m_folder / "bench.sqlite");
    database->open();
    database->ensureSchema("1.0.0");
}

ScratchDatabase::~ScratchDatabase()
{
    // Lets go of the database before its file is removed.
    database.reset();
    // With an error code a failed removal doesn't throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

} // namespace tessavane::bench
