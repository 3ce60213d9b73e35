#pragma once

// Shared by the users screen's files (one per tab): control makers and the combo helpers.
// Not for use outside access/U_Usuario*.

#include "access/uUsuario.h"

#include <QComboBox>
#include <QGroupBox>
#include <QString>
#include <QToolButton>

namespace {

inline const QString SemPermissao = QStringLiteral("Sem permissão para esse recurso!");

inline QToolButton* Figura(QWidget* dono, const QString& nome, const QString& texto)
{
    auto* b = new QToolButton(dono);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(texto);
    return b;
}

inline QComboBox* Lista(QWidget* dono, const QString& nome)
{
    auto* c = new QComboBox(dono);
    c->setObjectName(nome);
    c->setMinimumWidth(200);
    return c;
}

inline void Preencher(QComboBox* combo, const QList<TUsuarios::TItem>& itens, bool vazio)
{
    combo->clear();
    if (vazio)
        combo->addItem(QString(), -1);
    for (const auto& i : itens)
        combo->addItem(i.Texto, i.Ordem);
}

// A stored reference that the list does not offer (an inactive specialty, a register
// the signed-in user cannot see) is kept as it is unless the user picks another entry.
inline void Selecionar(QComboBox* combo, int ordem)
{
    combo->setProperty("Tag", ordem);
    combo->setCurrentIndex(combo->findData(ordem));
}

inline int Escolhido(const QComboBox* combo)
{
    if (combo->currentIndex() < 0)
        return combo->property("Tag").isValid() ? combo->property("Tag").toInt() : -1;
    return combo->currentData().toInt();
}

inline QGroupBox* Grupo(QWidget* dono, const QString& nome, const QString& titulo)
{
    auto* g = new QGroupBox(titulo, dono);
    g->setObjectName(nome);
    return g;
}

} // namespace
