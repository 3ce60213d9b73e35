#pragma once

// Helpers shared by the files of the accounts screens (U_Contas*.cpp), not a public header.
#include "platform/db/uMoeda.h"

#include <QDate>
#include <QLineEdit>

namespace ContasTela {

inline QLineEdit* CampoData(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setInputMask(QStringLiteral("99/99/9999"));
    e->setMaximumWidth(100);
    e->setToolTip(QStringLiteral("Duplo clique abre o calendário"));
    return e;
}

inline void DefinirData(QLineEdit* campo, const QDate& data)
{
    campo->setText(data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

inline QString Dinheiro(TMoeda v) { return v.Formatar(false); }

} // namespace ContasTela
