// Shows the list with the image, video, rating and link columns over the
// files given on the command line; for looking at the columns, not part of
// the product:
//
//   dorvane_media_columns_demo FILE...
#include "filelist/gui/FileListView.h"
#include "tests/filelist_readout/ReadOutTestSupport.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TFileListView view;
    ShowColumns(view, {flvColName, flvColImageWidth, flvColImageHeight, flvColImageAspectRatio,
                       flvColImageColorDepth, flvColImageResHoriz, flvColImageImgCount, flvColVideoWidth,
                       flvColVideoHeight, flvColVideoDuration, flvColVideoFPS, flvColAttributeRating,
                       flvColAttributeLink});
    view.SetReadOutFlagsFromColumns();
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i)
        paths.emplace_back(argv[i]);
    view.AddPaths(paths, true);
    view.resize(2000, 380);
    view.show();
    return app.exec();
}
