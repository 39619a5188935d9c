// The list core's private read-out state: the threads of the running reader
// runs and what their hand-overs need. Included only by the core's sources.
#pragma once

#include "filelist/FileListViewCore.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct TFileListViewCore::TReadOutState {
    struct TRun {
        std::uint64_t ID = 0; // 0: no run
        std::shared_ptr<std::atomic<bool>> Stop;
        std::unique_ptr<QThread> Thread;
    };

    TReadOutState() : Context(std::make_unique<QObject>()) {}

    // Lives on the GUI thread; the threads' queued calls go through it, and
    // calls still queued when it is deleted are dropped with it.
    std::unique_ptr<QObject> Context;
    std::array<TRun, flvReaderKindCount> Runs;
    std::uint64_t NextRunID = 1;
    // Stack of each reader thread, in bytes.
    std::uint32_t ReaderStackSize = 4 * 1024 * 1024;
    // Raised whenever the list is emptied; a run keeps the value of its launch.
    std::uint64_t ListGeneration = 0;
    // The path of each checksum record (the records themselves keep none), so
    // results never land in records of other entries.
    TLargeArray<TSharedText> CheckSumPaths;
    // Records whose digests could not be made in the running checksum run,
    // and those of the run before, which its follow-up run leaves out.
    std::set<std::int32_t> CheckSumFailed;
    std::set<std::int32_t> CheckSumFailedLastRun;
    bool CheckSumFollowUp = false;
    // The threads' calls that arrived while an output ran, in their order.
    std::deque<std::function<void()>> Held;
};
