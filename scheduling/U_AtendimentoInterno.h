/*
 * Constants and small inline helpers shared by the agenda window's panels: naming widgets,
 * building auto-raised tool buttons, and filling and selecting combo boxes whose item data is a
 * record's Ordem. The Ordem shown is mirrored in a "Tag" property, with -1 for none.
 */
#pragma once

// Shared by the agenda window's files (one per panel): control naming and the small
// combo and tag helpers. Not for use outside scheduling/U_Atendimento*.

#include "finance/uResultadoFinanceiro.h"

#include <QComboBox>
#include <QString>
#include <QToolButton>

namespace {

inline const QString SemPermissao = QStringLiteral("Sem permissão para esse recurso!");
inline const QString Atualizando = QStringLiteral("Atualizando...");
inline const QString Parada = QStringLiteral("Atualização parada");
inline const QString CorReceberVazio = QStringLiteral("#ADADAD");
inline const QString CorReceberPago = QStringLiteral("#007EBB");

template <typename W>
inline W* Nomear(W* w, const char* nome)
{
    w->setObjectName(QLatin1String(nome));
    return w;
}

inline QToolButton* Imagem(QWidget* pai, const char* nome, const QString& dica, const QString& texto = QString())
{
    auto* b = Nomear(new QToolButton(pai), nome);
    b->setToolTip(dica);
    // Without its own label the button shows the tooltip as its text.
    b->setText(texto.isEmpty() ? dica : texto);
    b->setAutoRaise(true);
    return b;
}

inline int TagDe(const QObject* o)
{
    const QVariant v = o->property("Tag");
    // Returns -1 when the property was never set.
    return v.isValid() ? v.toInt() : -1;
}

inline void EncherCombo(QComboBox* combo, const QList<TItemCadastro>& itens, bool vazio)
{
    // Signals are blocked so refilling fires no selection handlers. With vazio, a blank item
    // carrying -1 comes first and is selected; otherwise nothing is selected.
    const QSignalBlocker bloqueio(combo);
    combo->clear();
    if (vazio)
        combo->addItem(QString(), -1);
    for (const TItemCadastro& i : itens)
        combo->addItem(i.Texto(), i.Ordem);
    combo->setCurrentIndex(vazio ? 0 : -1);
    combo->setProperty("Tag", -1);
}

inline void SelecionarOrdem(QComboBox* combo, int ordem)
{
    const QSignalBlocker bloqueio(combo);
    const int i = ordem < 0 ? -1 : combo->findData(ordem);
    // An ordem that is not found falls back to the blank item when the combo has one. For example,
    // ordem 7 absent with a blank first item gives index 0 and Tag -1; without the blank item it
    // gives index -1.
    combo->setCurrentIndex(i < 0 && combo->count() && combo->itemData(0).toInt() == -1 ? 0 : i);
    combo->setProperty("Tag", i < 0 ? -1 : ordem);
}

} // namespace
