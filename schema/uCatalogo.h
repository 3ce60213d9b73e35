#pragma once

#include <QList>
#include <QPair>
#include <QString>

// A column change re-applied each time its table is revisited.
struct TAlteracaoCatalogo {
    QString Coluna;
    QString Definicao;
};

// A secondary index, created when missing.
struct TIndiceCatalogo {
    QString Nome;
    QString Colunas;
    bool Unico = false;
    // An index for case-insensitive searches on the one column in Colunas.
    bool Busca = false;
};

// One table of a catalogue: its columns after Ordem, in order, with their definition
// texts, and the extra statements run after its registry update.
struct TTabelaCatalogo {
    QString Nome;
    QList<QPair<QString, QString>> Colunas;
    QList<TAlteracaoCatalogo> Alteracoes;
    QList<TIndiceCatalogo> Indices;
    // Rows are only ever inserted: updates and deletes are refused by the database.
    bool SomenteInsercao = false;
};

// A report-engine table: its own layout, no Ordem, a primary key of its own.
struct TTabelaLivre {
    QString Nome;
    QList<QPair<QString, QString>> Colunas;
    QStringList Chave;
    QList<TIndiceCatalogo> Indices;
};

const QList<TTabelaCatalogo>& CatalogoPrincipal();
const QList<TTabelaCatalogo>& CatalogoImagens();
const QList<TTabelaLivre>& CatalogoRelatorios();
