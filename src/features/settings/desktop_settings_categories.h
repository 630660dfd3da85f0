#pragma once

#include <QString>

class QWidget;
class QVBoxLayout;

namespace tessavane {

class DesktopSettingsWorkspace;
class TzDesktopSettingsSection;

// The content of each settings category, built for the page that shows it; every row reads the page's record and
// writes through the page, and registers how it follows later changes.
namespace DesktopSettingsCategories {

QWidget* general(DesktopSettingsWorkspace& page);
QWidget* collection(DesktopSettingsWorkspace& page);
QWidget* scanner(DesktopSettingsWorkspace& page);
QWidget* camera(DesktopSettingsWorkspace& page);
QWidget* condition(DesktopSettingsWorkspace& page);
QWidget* pricing(DesktopSettingsWorkspace& page);
QWidget* cloud(DesktopSettingsWorkspace& page);
QWidget* catalog(DesktopSettingsWorkspace& page);
QWidget* phoneCatalog(DesktopSettingsWorkspace& page);
QWidget* advanced(DesktopSettingsWorkspace& page);
QWidget* developer(DesktopSettingsWorkspace& page);

// A column of sections 28 pt apart.
QWidget* sectionColumn(QVBoxLayout*& layout);
// A column holding the one section of a category, titled by `titleKey`.
QWidget* singleSection(const char* titleKey, TzDesktopSettingsSection*& section);

} // namespace DesktopSettingsCategories

} // namespace tessavane
