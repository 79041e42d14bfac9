#pragma once
// The site book: every module an installer services, every image it ever
// had and every write made to it, in one database: an SQLite file of one's
// own, or a team's PostgreSQL server shared by many installers at once.
//
// Each call is one transaction; a call that fails leaves the book as it was
// and says why in error(). A book that cannot be opened (locked, damaged, of
// a newer version) is left exactly as it was found.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "params/parameter_image.h"
#include "service/dated_events.h"
#include "sitebook/site_events.h"
#include "sitebook/book_rights.h"
#include "sitebook/site_records.h"
#include "sitebook/sql_dialect.h"
#include "sitebook/sql_rows.h"

class QSqlError;

namespace corvanta::sitebook {

class SiteBook {
public:
    static constexpr int kBusyTimeoutMs = 5000;

    enum class Failure { None, Locked, Damaged, Newer, NotFound, Lost, Denied, Other };

    // $CORVANTA_SITEBOOK, else $XDG_DATA_HOME/corvanta/sitebook.sqlite.
    static QString defaultPath();
    // A book on a server: postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME.
    // Without a password in it, libpq takes $PGPASSWORD or ~/.pgpass.
    static bool isServerUrl(const QString& location);
    // The location as it may be shown or logged: never with the password.
    static QString displayName(const QString& location);

    SiteBook();
    ~SiteBook();
    SiteBook(const SiteBook&) = delete;
    SiteBook& operator=(const SiteBook&) = delete;

    // Opens the book (a file path or a server URL), creating it and its
    // folder when missing and bringing an older one up to date, at most to
    // `upToVersion` (tests build old books this way).
    bool open(const QString& path, int busyTimeoutMs = kBusyTimeoutMs, int upToVersion = -1);
    bool isOpen() const { return open_; }
    // Without a password (displayName).
    QString path() const { return path_; }
    int schemaVersion() const { return version_; }
    // One line: what went wrong with the last call.
    const QString& error() const { return error_; }
    Failure failure() const { return failure_; }

    // --- long lists, row by row (site_book_listings.cpp) -----------------------
    // Which rows a listing gives. Newest first for snapshots and writes, by
    // name for sites.
    struct Listing {
        std::optional<qint64> siteId;    // one site's rows, else every site's
        std::optional<QDateTime> since;  // only those from then on
        std::optional<qint64> limit;     // at most so many
        qint64 offset = 0;               // after leaving out so many (a window's next page)
        // Sites only: those whose name, address or notes contain it (case
        // ignored). `since`: those with a snapshot or a write from then on.
        QString search;
    };
    // Each row as the engine hands it over, so that memory stays flat
    // however long the book: a row that returns false ends the listing early
    // (not a failure). False when the book failed (error()). The callback
    // must not list again on this book meanwhile.
    bool eachSnapshot(const Listing& listing, const std::function<bool(const SnapshotInfo&)>& row);
    // With each write its changes and its origin.
    bool eachWrite(const Listing& listing, const std::function<bool(const WriteRecord&)>& row);
    bool eachSite(const Listing& listing, const std::function<bool(const Site&)>& row);

    // --- sites --------------------------------------------------------------
    // Ordered by name; with a search text, only those whose name, address or
    // notes contain it (case ignored).
    std::vector<Site> sites(const QString& search = {});
    std::optional<Site> findSite(const QString& name);
    // Stores a new site (id 0) or the changes to one; fills in the id.
    bool saveSite(Site& site);
    // The site of that name; created from `site` when there is none yet.
    // Two programs creating the same site at once end with one site.
    std::optional<Site> ensureSite(const Site& site);

    // --- snapshots ----------------------------------------------------------
    // Taken now, or at `takenAt` (an image kept elsewhere until the book
    // could take it).
    std::optional<qint64> addSnapshot(qint64 siteId, SnapshotKind kind, const ParameterImage& image,
                                      const QString& moduleVersion, int dataVersion, const QString& note = {},
                                      const std::optional<QDateTime>& takenAt = std::nullopt);
    // Newest first; every site's when siteId is none.
    std::vector<SnapshotInfo> history(std::optional<qint64> siteId = std::nullopt);
    // A snapshot whose image no longer matches its stored sha256 is refused
    // (Damaged), naming it: the book was changed behind the program's back.
    std::optional<Snapshot> snapshot(qint64 id);
    std::optional<Snapshot> latestSnapshot(qint64 siteId);

    // --- writes ---------------------------------------------------------------
    struct WriteOutcome {
        qint64 writeId = 0;
        std::optional<qint64> snapshotId;  // the written snapshot (ok only)
        int changes = 0;
        // Set when the fields changed could not be listed: the snapshot
        // before was damaged. The write is recorded all the same.
        QString note;
    };
    // Records a write of `image` and the fields it changed against the
    // site's latest snapshot; a good one also stores `image` as `written`.
    std::optional<WriteOutcome> recordWrite(qint64 siteId, bool ok, const QString& blocks,
                                            const ParameterImage& image, const QString& moduleVersion,
                                            int dataVersion);
    // A write about to be committed, recorded before the commit goes out
    // with the image sent and the fields it changes, as not settled: until
    // settleWrite() the audit shows it as of unknown outcome.
    std::optional<qint64> recordWriteAttempt(qint64 siteId, const QString& blocks, const ParameterImage& image);
    // How an attempt ended; a good one stores `image` as `written` as
    // recordWrite does. An attempt already settled is refused.
    std::optional<WriteOutcome> settleWrite(qint64 writeId, bool ok, const QString& blocks,
                                            const ParameterImage& image, const QString& moduleVersion,
                                            int dataVersion);
    // Newest first; every site's when siteId is none.
    std::vector<WriteRecord> audit(std::optional<qint64> siteId = std::nullopt);

    // --- batches and where writes came from (site_book_batches.cpp) ----------
    std::optional<qint64> addBatch(BatchKind kind, const QString& description,
                                   std::optional<qint64> undoes = std::nullopt);
    std::optional<Batch> batch(qint64 id);
    // Stores a site's row of a batch, or brings the stored one up to date.
    bool saveBatchSite(const BatchSite& row);
    // In the order they were stored.
    std::vector<BatchSite> batchSites(qint64 batchId);
    // Marks a recorded write as part of a batch or as a restore.
    bool setWriteOrigin(qint64 writeId, const WriteOrigin& origin);
    // The writes that have an origin, by write id; every site's when siteId
    // is none.
    std::map<qint64, WriteOrigin> writeOrigins(std::optional<qint64> siteId = std::nullopt);
    // Each site's first read, its installation snapshot: the ids.
    std::set<qint64> installationSnapshots(std::optional<qint64> siteId = std::nullopt);
    // When each site was read last, by site id; a site never read is not in it.
    std::map<qint64, QDateTime> latestReads();
    // The newest snapshot of what the module held: read from it or written
    // to it (a file or a manual snapshot is no module's).
    std::optional<Snapshot> latestModuleSnapshot(qint64 siteId);

    // --- the event history of each site (site_book_events.cpp) --------------
    // Rows a listing of the history reads at a time.
    static constexpr int kEventPageRows = 500;
    // Adds to the site's history the entries of a loaded list that it does
    // not hold yet, in one transaction; an entry held already stays as it
    // was first stored, wherever it sits in the module's ring now.
    std::optional<EventMerge> mergeEvents(qint64 siteId, const std::vector<DatedEvent>& events);
    // Hands `row` each entry of the site's history that the query takes,
    // newest first, reading kEventPageRows at a time: the memory it takes
    // does not grow with the history. `row` returns false to stop. False on
    // a failure of the book, after the rows handed out before it.
    bool eachSiteEvent(qint64 siteId, const SiteEventQuery& query,
                       const std::function<bool(const SiteEvent&)>& row);
    // How many entries the site's history holds, from `since` on.
    std::optional<qint64> siteEventCount(qint64 siteId, const QString& since = {});
    // --- end of the event history -------------------------------------------

    // --- who may do what (book_roles.cpp) -------------------------------------
    // Read at open: everything on a file and for a team book's owner; on a
    // team book with roles, what the user's roles allow. A viewer reads
    // through the views that mask the codes.
    const BookRights& rights() const { return rights_; }
    // Who the rows this program adds are made by.
    const Who& who() const { return who_; }
    // Makes the team book's three roles, their rights and the masking views,
    // or brings them up to date (a second run changes nothing else). Only
    // the book's owner may; a file book has no roles and refuses.
    bool initRoles();

    // --- a site's kept secrets, on a team book (site_secrets.cpp) ---------------
    // The site's kept code and password, empty when none is kept.
    std::optional<SiteSecret> siteSecret(qint64 siteId);
    // Keeps them (replacing what was kept); forgetSiteSecret() drops them.
    bool keepSiteSecret(qint64 siteId, const SiteSecret& secret);
    bool forgetSiteSecret(qint64 siteId);

    // Where new rows take their time from (tests and the benchmark).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

private:
    bool fail(Failure failure, const QString& why);
    bool failQuery(const QSqlError& error);
    std::optional<SqlRows> run(const QString& sql, const QVariantList& values = {});
    std::optional<qint64> insert(const QString& sql, const QVariantList& values);
    bool begin();
    bool commit();
    void rollback();
    bool connect(const QString& location, QSqlDatabase& db);
    bool migrate(int to);
    bool rolesFollowUpgrade();
    std::optional<int> storedVersion();
    // The stored version, 0 for an empty database; fails on a foreign one.
    std::optional<int> currentVersion();
    std::optional<qint64> insertSnapshot(qint64 siteId, SnapshotKind kind, const ParameterImage& image,
                                         const QString& moduleVersion, int dataVersion, const QString& note,
                                         const std::optional<QDateTime>& takenAt = std::nullopt);
    // The site's latest snapshot, which a write is listed against; false on
    // a failure of the book. A damaged one is left out, and the outcome's
    // note says so.
    bool snapshotBeforeWrite(qint64 siteId, std::optional<Snapshot>& before, WriteOutcome& outcome);
    // The write row and its changes, inside the caller's transaction.
    bool insertWrite(qint64 siteId, bool settled, bool ok, const QString& blocks, const ParameterImage& image,
                     const std::optional<Snapshot>& before, WriteOutcome& outcome);
    std::optional<Snapshot> oneSnapshot(const QString& where, const QVariantList& values);
    // The rights of this connection and, for a viewer, the masking views
    // put first on its search path (book_roles.cpp).
    bool readRights();
    // ", actor_id" and its value for an insert (who_, found in actors or
    // added to it inside the caller's transaction), or nothing on a book
    // older than kWhoVersion; false on a failure of the book.
    QString whoColumns() const;
    bool whoValues(QVariantList& values);
    // The who of the rows of `row`, read through actors as `actors`: the
    // join to add to the FROM clause, and the three columns ('' on an older
    // book or a row kept before).
    QString whoJoin(const QString& row, const QString& actors) const;
    QString whoSelect(const QString& actors) const;
    // The FROM clause snapshots are read with: s, its site si, its image i,
    // who made it a.
    QString snapshotsFrom() const;
    // The image's row, stored once whatever number of snapshots hold it;
    // inside the caller's transaction.
    std::optional<qint64> storeImage(const QByteArray& bytes, const QString& sha256);
    // Upgrading: every snapshot's image into the images table.
    bool moveImagesToTheirTable();
    // Runs a query and hands over its rows one by one (on PostgreSQL through
    // a cursor, a page of rows at a time).
    bool eachRow(const QString& sql, const QVariantList& values, const std::function<bool(const SqlRows&)>& row);

    QString connection_;
    QString path_;
    SqlDialect dialect_;
    bool open_ = false;
    int version_ = 0;
    QString error_;
    Failure failure_ = Failure::None;
    std::function<QDateTime()> clock_;
    BookRights rights_;
    Who who_;
    // who_'s row in actors, once this connection found or added it; dropped
    // with a transaction rolled back, which may have been the one adding it.
    std::optional<qint64> actorId_;
};

}  // namespace corvanta::sitebook
