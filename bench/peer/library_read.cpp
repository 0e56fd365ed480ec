// The client library alone reading a query's rows to the end, as the peer of the program's own
// read: libpq's PQexec (the whole result in one call) or libmariadb's mysql_use_result (rows
// streamed as the server sends them), every cell's bytes touched once. The connection is open
// before the clock starts. Prints the milliseconds and the rows read:
//   peer_library_read pg|my "QUERY"
// with the server in the test servers' variables (QDB_PG_* or QDB_MY_*).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <mysql.h>
#include <string>

namespace
{

std::string Env(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    return value ? value : "";
}

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int ReadPg(const char* query)
{
    const std::string host = Env("QDB_PG_HOST"), port = Env("QDB_PG_PORT"),
                      user = Env("QDB_PG_USER"), password = Env("QDB_PG_PASSWORD"),
                      database = Env("QDB_PG_DATABASE");
    const char* keys[] = {"host", "port", "user", "password", "dbname", nullptr};
    const char* values[] = {host.c_str(),     port.c_str(),     user.c_str(),
                            password.c_str(), database.c_str(), nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "%s", PQerrorMessage(conn));
        return 1;
    }
    const auto start = Clock::now();
    PGresult* result = PQexec(conn, query);
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s", PQerrorMessage(conn));
        return 1;
    }
    long long bytes = 0;
    const int rows = PQntuples(result), columns = PQnfields(result);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            bytes += PQgetlength(result, row, column) + *PQgetvalue(result, row, column);
    const double ms = MsSince(start);
    std::printf("%.1f %d %lld\n", ms, rows, bytes);
    PQclear(result);
    PQfinish(conn);
    return 0;
}

int ReadMy(const char* query)
{
    MYSQL* mysql = mysql_init(nullptr);
    if (!mysql_real_connect(mysql, Env("QDB_MY_HOST").c_str(), Env("QDB_MY_USER").c_str(),
                            Env("QDB_MY_PASSWORD").c_str(), Env("QDB_MY_DATABASE").c_str(),
                            unsigned(std::atoi(Env("QDB_MY_PORT").c_str())), nullptr, 0)) {
        std::fprintf(stderr, "%s\n", mysql_error(mysql));
        return 1;
    }
    const auto start = Clock::now();
    MYSQL_RES* result = nullptr;
    if (mysql_query(mysql, query) != 0 || !(result = mysql_use_result(mysql))) {
        std::fprintf(stderr, "%s\n", mysql_error(mysql));
        return 1;
    }
    const unsigned columns = mysql_num_fields(result);
    long long bytes = 0;
    int rows = 0;
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        const unsigned long* lengths = mysql_fetch_lengths(result);
        for (unsigned column = 0; column < columns; ++column)
            bytes += lengths[column] + (row[column] ? *row[column] : 0);
        ++rows;
    }
    const double ms = MsSince(start);
    std::printf("%.1f %d %lld\n", ms, rows, bytes);
    mysql_free_result(result);
    mysql_close(mysql);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s pg|my QUERY\n", argv[0]);
        return 2;
    }
    return std::string(argv[1]) == "pg" ? ReadPg(argv[2]) : ReadMy(argv[2]);
}
