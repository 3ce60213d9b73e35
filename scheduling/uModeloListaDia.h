#pragma once

#include "uListasDia.h"

#include <QAbstractTableModel>

// One day list as a grid shows it: the visible columns of its list, in order, with
// their titles; read-only. The screen paints by field name (Campo), never by column.
class TModeloListaDia : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TModeloListaDia(TLista lista, QObject* parent = nullptr);

    TLista Lista() const { return FLista; }
    void DefinirLinhas(const QList<TLinhaAtendimento>& linhas);
    const QList<TLinhaAtendimento>& Linhas() const { return FLinhas; }
    const TLinhaAtendimento& Linha(int linha) const { return FLinhas.at(linha); }
    // The bookings as listed, for Mover().
    QList<int> Atendimentos() const;
    // Row of a booking, -1 when it is not listed.
    int LinhaDe(int atendimento) const;
    // Field shown in a column ("Status", "Posicao", "Atendimento", ...).
    QString Campo(int coluna) const;
    int ColunaDe(const QString& campo) const;

    // "Total: n" of the list's title after a booking.
    QString TotalLinhas() const { return QStringLiteral("Total: %1").arg(FLinhas.size()); }

    // Colours of a cell by field, as "#RRGGBB"; empty when the cell keeps the row's.
    // Status: started orange, finished green (finished wins). Retorno, Cortesia and
    // Procedimento: their colour when "Sim", grey otherwise (with white text).
    static QString CorCelula(const TLinhaAtendimento& linha, const QString& campo);
    // Cancelled rows are written in red and struck out.
    static bool Riscada(const TLinhaAtendimento& linha) { return linha.Cancelado; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString Texto(const TLinhaAtendimento& linha, const QString& campo) const;

    TLista FLista;
    QStringList FCampos;
    QStringList FTitulos;
    QList<TLinhaAtendimento> FLinhas;
};
