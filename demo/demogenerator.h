#pragma once

#include "demodatabase.h"
#include "demorandom.h"

#include <QDate>

#include <map>
#include <string>
#include <vector>

namespace demo {

class SqliteWriter;
class RowInserter;

/// Fills a database that holds the demo schema: dictionaries and master tables with a fixed,
/// small set of rows, every document table with `rows` records dated around `today`, and
/// the line tables with one to three lines per document. Foreign keys always name rows that
/// exist, so joins show names. Runs inside the caller's transaction.
class DemoGenerator {
public:
    /// `options.today` must be valid.
    DemoGenerator(SqliteWriter& db, const DemoOptions& options);
    void Run();

private:
    /// A key written to a table, kept for the tables that refer to it.
    struct PoolEntry {
        std::string key;
        int day = 0; // the record's day, as an offset from today
    };
    using Pool = std::vector<PoolEntry>;
    struct ColumnPlan;

    void FillDictionaries();
    void FillMasters();
    void FillMaterials();
    void FillDocuments(const char* table, const char* prefix);
    void FillLines(const char* table, const char* parentTable, const char* parentColumn);

    void InsertFixed(const std::string& table, const std::vector<std::string>& columns,
                     const std::vector<std::vector<std::string>>& rows);
    std::vector<ColumnPlan> PlanColumns(const std::string& table, bool document);
    void BindPlanned(RowInserter& insert, const std::vector<ColumnPlan>& plans, DemoRandom& random, int day, int row,
                     const std::string& key);
    int RandomDay(DemoRandom& random) const;
    const std::string& DateText(int day) const;
    std::string StampText(int day, DemoRandom& random) const;
    std::string DocumentKey(const char* prefix, int day, int row, std::size_t width) const;

    SqliteWriter& m_db;
    DemoOptions m_options;
    std::map<std::string, Pool> m_pools; // keys by table name
    int m_firstDay = 0;                  // DateText covers [m_firstDay, m_lastDay]
    int m_lastDay = 0;
    std::vector<std::string> m_dates;
};

} // namespace demo
