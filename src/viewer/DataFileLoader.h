#pragma once
#include "viewer/DataFileParser.h"
#include "viewer/SampleStore.h"

#include <QString>
#include <atomic>
#include <memory>

// Loading a data file: reading it in chunks, a big one in two parts on two threads, with progress and
// a cancel between chunks; the bytes go to DataFileParser.

/// Shared between a load running on a worker thread and the window that watches it.
struct LoadControl {
    std::atomic<bool> cancel{false};
    /// Progress: bytes read so far of all the load will read (a file read in parts is read twice).
    std::atomic<qint64> bytesRead{0};
    std::atomic<qint64> totalBytes{0};
    /// No other load runs beside this one, so a big file may take two threads; set before the load.
    bool alone = true;
};

enum class LoadOutcome { Loaded, CannotOpen, ReadFailed, Cancelled };

struct LoadResult {
    LoadOutcome outcome = LoadOutcome::CannotOpen;
    /// The whole file, only when Loaded; a failed or cancelled load builds nothing.
    std::shared_ptr<const SampleStore> store;
    QString reason; ///< the system's words for a failure
};

/// Reads the regular file at path in chunks up to the size it had when opened (so a file that
/// grows while it is read still ends the load), closes it on every path and returns the store, or
/// nothing with the reason. control (optional) reports progress and asks to stop between chunks.
/// A file of more than a few chunks is parsed in two parts at once, which gives the same store,
/// unless control says another load runs beside it.
LoadResult LoadDataFile(const QString& path, LoadControl* control = nullptr);

/// The message a window or the command line shows for a load that did not give a store.
QString loadFailureText(const LoadResult& result, const QString& path);
