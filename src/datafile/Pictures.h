#pragma once
// The pictures of the data-file window: its toolbar (by button key), the file tree
// ("Closed", "Open", "Motorvale") and the window icons, drawn from resources/icons.

#include <QIcon>
#include <QString>

namespace mv::datafile::pictures {

// A toolbar picture by its button key ("FileView", "Add", ... "Paste"); a null icon
// for any other key.
QIcon toolbar(const QString& key);
// A file-tree picture by its key ("Closed", "Open", "Motorvale").
QIcon tree(const QString& key);
QIcon dataFileWindow();
QIcon listWindow();

} // namespace mv::datafile::pictures
