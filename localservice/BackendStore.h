#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <vector>

struct sqlite3;

namespace localservice {

// The backend's SQLite file. Every statement takes its values as bound parameters.
class BackendStore {
public:
    using Row = QVariantList;

    BackendStore() = default;
    ~BackendStore();
    BackendStore(const BackendStore&) = delete;
    BackendStore& operator=(const BackendStore&) = delete;

    // Opens (creating) the file and its tables; false with the reason in *problem.
    bool open(const QString& path, QString* problem);

    // Runs one statement with its parameters (QString, integer, double or a null QVariant) and answers
    // its rows; a failing statement is a fault of the service and aborts it with the reason.
    std::vector<Row> query(const char* sql, const QVariantList& parameters = {});
    // The number of rows the last statement changed.
    int changes() const;

private:
    sqlite3* m_db = nullptr;
};

} // namespace localservice
