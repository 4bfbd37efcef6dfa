#pragma once
#include <QString>
#include <QUrl>

inline constexpr const char* kHomePageCfgName = "HomePage.CFG";
inline constexpr const char* kDefaultHomePage = "https://vz3.example.org/";

/// The maker's home page shown in the About window: the first line of HomePage.CFG, or the default
/// when the file is missing or its line is not an http or https address. Knows no window.
QString loadHomePage(const QString& path);

/// The address a shown home page text may open: http or https with a host, else an empty address.
QUrl homePageUrl(const QString& text);
