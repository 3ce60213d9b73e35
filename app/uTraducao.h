#pragma once

#include <QStringList>

class QCoreApplication;

// Qt's own texts (standard buttons, colour and file dialogs, context menus) in
// Brazilian Portuguese: qtbase_pt_BR from Qt's translations folder, else from the
// executable's folder. Returns the files loaded (empty when none was found; the
// program then goes on with Qt's English texts).
QStringList CarregarTraducoesQt(QCoreApplication& app);
