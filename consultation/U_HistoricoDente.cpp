#include "U_HistoricoDente.h"

#include <QHBoxLayout>
#include <QHash>
#include <QSet>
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

    auto linha = [this](const TMarcaDente& m, const QString& face) {
        const int r = GridHistoricoDente->rowCount();
        GridHistoricoDente->insertRow(r);
        const QStringList textos{m.Data.toString(QStringLiteral("dd/MM/yyyy")), face, TOdontogramas::NomeMarcacao(m.Marcacao),
                                 m.Profissional};
        for (int c = 0; c < textos.size(); ++c)
            GridHistoricoDente->setItem(r, c, new QTableWidgetItem(textos[c]));
    };
    for (qsizetype i = 0; i < marcas.size();) {
        qsizetype j = i;
        while (j < marcas.size() && marcas[j].Consulta == marcas[i].Consulta)
            ++j;
        // Five faces with one mark (an absent tooth's) read as one line.
        QHash<QString, int> faces;
        for (qsizetype k = i; k < j; ++k)
            if (marcas[k].Face >= 0)
                ++faces[marcas[k].Marcacao];
        QSet<QString> juntas;
        for (qsizetype k = i; k < j; ++k) {
            const TMarcaDente& m = marcas[k];
            if (m.Face < 0) {
                linha(m, QStringLiteral("Dente"));
            } else if (faces.value(m.Marcacao) == TOdontograma::NFaces) {
                if (!juntas.contains(m.Marcacao)) {
                    juntas.insert(m.Marcacao);
                    linha(m, QStringLiteral("Todas as faces"));
                }
            } else {
                linha(m, TOdontograma::NomeFace(dente, TOdontograma::TFace(m.Face)));
            }
        }
        i = j;
    }
    v->addWidget(GridHistoricoDente, 1);
    LblVazio = new QLabel(QStringLiteral("Nenhuma marcação gravada para este dente."), this);
    LblVazio->setObjectName(QStringLiteral("LblVazio"));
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
