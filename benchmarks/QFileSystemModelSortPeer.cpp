// The peer of harness_mainwindow_tree: a QTreeView over a QFileSystemModel
// of the same tree, every folder loaded and expanded, so that it shows the
// same files. Times the start until painted, then sorting by name
// (descending) and by size (ascending), each until painted, as the list's
// first two header clicks sort. Prints one JSON line.
//   peer_filesystemmodel_sort TREE
#include "benchmarks/TimedHarness.h"

#include <QApplication>
#include <QFileSystemModel>
#include <QTreeView>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    const TClock::time_point start = TClock::now();
    if (!PrepareTimedHarness(argc, argv))
        return 2;
    QApplication app(argc, argv);
    const QString tree = QString::fromLocal8Bit(argv[1]);
    QFileSystemModel model;
    QTreeView view;
    view.setModel(&model);
    view.resize(1079, 792);
    int pending = 1; // the root, then each folder in it
    QObject::connect(&model, &QFileSystemModel::directoryLoaded, &model, [&](const QString& APath) {
        const QModelIndex index = model.index(APath);
        if (APath == tree) {
            for (int row = 0; row < model.rowCount(index); ++row) {
                const QModelIndex child = model.index(row, 0, index);
                if (model.isDir(child)) {
                    ++pending;
                    model.fetchMore(child);
                }
            }
        }
        --pending;
    });
    view.setRootIndex(model.setRootPath(tree));
    view.show();
    while (pending > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    view.expandAll();
    QCoreApplication::processEvents();
    view.repaint();
    const double shown = SecondsSince(start);

    const auto sort = [&](int AColumn, Qt::SortOrder AOrder) {
        const TClock::time_point begin = TClock::now();
        view.sortByColumn(AColumn, AOrder);
        QCoreApplication::processEvents();
        view.repaint();
        return SecondsSince(begin);
    };
    const double byName = sort(0, Qt::DescendingOrder);
    const double bySize = sort(1, Qt::AscendingOrder);
    std::int64_t entries = 0;
    const QModelIndex root = view.rootIndex();
    for (int row = 0; row < model.rowCount(root); ++row)
        entries += 1 + model.rowCount(model.index(row, 0, root));
    std::printf("{\"entries\": %lld, \"start_shown\": %.3f, \"sort_name\": %.3f, \"sort_size\": %.3f}\n",
                static_cast<long long>(entries), shown, byName, bySize);
    std::fflush(stdout);
    std::_Exit(0);
}
