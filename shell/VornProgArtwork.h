// The program's own pictures, drawn in code: the splash picture and the
// info window's header, each under the English and the German program name.
// Needs a QGuiApplication (fonts); GUI thread.
#pragma once

#include <QImage>

#include <string_view>

// 480 x 280: the name over a small drawn file list.
QImage DrawSplashPicture(std::string_view AProgName);
// 730 x 80: a band with the name, as wide as the info window.
QImage DrawHeaderPicture(std::string_view AProgName);
