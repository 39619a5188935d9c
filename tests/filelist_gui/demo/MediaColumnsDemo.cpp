// Shows the list with the image, video, rating and link columns over the
// files given on the command line; for looking at the columns, not part of
// the product:
//
//   dorvane_media_columns_demo FILE...
#include "filelist/gui/FileListView.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TFileListView view;
    view.ShownColumns.clear();
    for (TFileListViewColumnType kind :
         {flvColName, flvColImageWidth, flvColImageHeight, flvColImageAspectRatio, flvColImageColorDepth,
          flvColImageResHoriz, flvColImageImgCount, flvColVideoWidth, flvColVideoHeight, flvColVideoDuration,
          flvColVideoFPS, flvColAttributeRating, flvColAttributeLink})
        for (std::size_t i = 0; i < view.ColumnInfos().size(); ++i)
            if (view.ColumnInfos()[i].ColumnType == kind && view.ColumnInfos()[i].Number == 0)
                view.ShownColumns.push_back(static_cast<std::int32_t>(i));
    view.SetReadOutFlagsFromColumns();
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i)
        paths.emplace_back(argv[i]);
    view.AddPaths(paths, true);
    view.resize(2000, 380);
    view.show();
    return app.exec();
}
