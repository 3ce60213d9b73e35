/*
 * Builds a read-only dialog that turns a tooth's stored mark rows into a table of changes per
 * consultation. The constructor walks the rows in runs that share the same Consulta, compares each
 * run's marks with the previous run's, and writes one table row per added or removed mark. The
 * background shade alternates from one consultation to the next. Rows of one consultation are
 * expected to be adjacent; a consultation split by other rows is read as separate consultations.
 * Linhas reads the finished table back as text, one joined string per row.
 */
#include "U_HistoricoDente.h"

#include <QHBoxLayout>
#include <QHash>
#include <QSet>
#include <QColor>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TF_HistoricoDente::TF_HistoricoDente(int dente, const QList<TMarcaDente>& marcas, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_HistoricoDente"));
    setWindowTitle(QStringLiteral("Histórico do dente %1").arg(dente));
    auto* v = new QVBoxLayout(this);
    GridHistoricoDente = new QTableWidget(0, 4, this);
    GridHistoricoDente->setObjectName(QStringLiteral("GridHistoricoDente"));
    GridHistoricoDente->setHorizontalHeaderLabels(
        {QStringLiteral("Data"), QStringLiteral("Face"), QStringLiteral("Marcação"), QStringLiteral("Profissional")});
    GridHistoricoDente->verticalHeader()->hide();
    GridHistoricoDente->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridHistoricoDente->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridHistoricoDente->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    GridHistoricoDente->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);

    // Each consultation stored the tooth's whole state: the list shows what it added
    // and what it took away, shaded by consultation.
    bool sombra = false;
    // Appends one row dated and signed from the consultation's first mark row. It captures sombra
    // by reference, so every row written for one consultation gets the same shade; the shade is
    // flipped only after that consultation is done.
    auto linha = [this, &sombra](const TMarcaDente& m, const QString& face, const QString& marcacao) {
        const int r = GridHistoricoDente->rowCount();
        GridHistoricoDente->insertRow(r);
        const QStringList textos{m.Data.toString(QStringLiteral("dd/MM/yyyy")), face, marcacao, m.Profissional};
        for (int c = 0; c < textos.size(); ++c) {
            auto* item = new QTableWidgetItem(textos[c]);
            if (sombra)
                item->setBackground(QColor(0xEE, 0xF3, 0xFA));
            GridHistoricoDente->setItem(r, c, item);
        }
    };
    // A negative face stands for the whole tooth rather than one surface, so it is named "Dente"
    // instead of being passed to NomeFace.
    auto nomeFace = [dente](int face) {
        return face < 0 ? QStringLiteral("Dente") : TOdontograma::NomeFace(dente, TOdontograma::TFace(face));
    };
    // Holds the previous consultation's non-clean (face, mark) pairs. It starts empty, so the
    // first consultation lists all of its marks as added.
    QList<QPair<int, QString>> antes;
    for (qsizetype i = 0; i < marcas.size();) {
        qsizetype j = i;
        // Advances j past every adjacent row of the same consultation, so [i, j) is one run; the
        // outer loop then resumes at j.
        while (j < marcas.size() && marcas[j].Consulta == marcas[i].Consulta)
            ++j;
        QList<QPair<int, QString>> agora;
        // Limpo rows carry no mark and are left out, so clearing a face shows up as the removal of
        // the mark it had.
        for (qsizetype k = i; k < j; ++k)
            if (marcas[k].Marcacao != TOdontogramas::Limpo)
                agora.append({marcas[k].Face, marcas[k].Marcacao});
        QList<QPair<int, QString>> novas, retiradas;
        // Pairs compare by both face and mark. A face going from mark A to mark B yields one new
        // row for B and one removed row for A.
        for (const auto& m : agora)
            if (!antes.contains(m))
                novas.append(m);
        for (const auto& m : antes)
            if (!agora.contains(m))
                retiradas.append(m);
        // The row count is kept so a consultation that produced no rows can still get one line
        // below.
        const int linhasAntes = GridHistoricoDente->rowCount();
        // Five faces with one mark (an absent tooth's) read as one line.
        auto listar = [&](const QList<QPair<int, QString>>& lista, const QString& prefixo) {
            // Counts face-level entries per mark. A mark found on NFaces faces collapses into one
            // "Todas as faces" row, and juntas stops it being written twice. The same mark on
            // fewer faces gives one row per face.
            QHash<QString, int> faces;
            for (const auto& [face, marca] : lista)
                if (face >= 0)
                    ++faces[marca];
            QSet<QString> juntas;
            for (const auto& [face, marca] : lista) {
                const QString nome = prefixo + TOdontogramas::NomeMarcacao(marca);
                if (face >= 0 && faces.value(marca) == TOdontograma::NFaces) {
                    if (!juntas.contains(marca)) {
                        juntas.insert(marca);
                        linha(marcas[i], QStringLiteral("Todas as faces"), nome);
                    }
                } else {
                    linha(marcas[i], nomeFace(face), nome);
                }
            }
        };
        listar(novas, QString());
        listar(retiradas, QStringLiteral("Retirada: "));
        // No row written means nothing changed. The line then reads the clean mark's name when the
        // tooth has no marks, or "Sem alteração" when it kept the same marks.
        if (GridHistoricoDente->rowCount() == linhasAntes)
            linha(marcas[i], QStringLiteral("Dente"), agora.isEmpty() ? TOdontogramas::NomeMarcacao(TOdontogramas::Limpo)
                                                                      : QStringLiteral("Sem alteração"));
        sombra = !sombra;
        antes = agora;
        i = j;
    }
    v->addWidget(GridHistoricoDente, 1);
    LblVazio = new QLabel(QStringLiteral("Nenhuma marcação gravada para este dente."), this);
    LblVazio->setObjectName(QStringLiteral("LblVazio"));
    // The label shows only when no rows were given, which is the only case that leaves the table
    // empty.
    LblVazio->setVisible(marcas.isEmpty());
    v->addWidget(LblVazio);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    BtnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    rodape->addWidget(BtnFechar);
    v->addLayout(rodape);
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::accept);
    resize(560, 320);
}

QStringList TF_HistoricoDente::Linhas() const
{
    QStringList r;
    for (int l = 0; l < GridHistoricoDente->rowCount(); ++l) {
        QStringList c;
        for (int k = 0; k < GridHistoricoDente->columnCount(); ++k)
            c << GridHistoricoDente->item(l, k)->text();
        r << c.join(QStringLiteral(" | "));
    }
    return r;
}
