/*
 * Implements the reception's dock of unread calls. Iniciar creates a TSondaChamados polling every
 * 10 s and routes its NaoLidos batches to Mostrar. Mostrar rebuilds the grid with an Atender
 * button per row. If any call's Ordem was not seen since the last start, it also shows the dock
 * and plays the chime. Atender claims the row's call in the database and removes the row unless
 * the database call fails. Parar deletes the poll and empties the dock.
 */
#include "U_PainelChamados.h"

#include "U_AvisoSonoro.h"
#include "app/uParametrosSql.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"
#include "uLeitorChamados.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

TPainelChamados::TPainelChamados(TContexto contexto, QWidget* parent)
    : QDockWidget(QStringLiteral("CHAMADOS / AVISOS"), parent), FContexto(contexto)
{
    setObjectName(QStringLiteral("PnlChamados"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    DBGridChamados = new QTableWidget(0, 4, this);
    DBGridChamados->setObjectName(QStringLiteral("DBGridChamados"));
    DBGridChamados->setHorizontalHeaderLabels({QStringLiteral("Hora"), QStringLiteral("Profissional"),
                                               QStringLiteral("Paciente"), QString()});
    DBGridChamados->verticalHeader()->hide();
    DBGridChamados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridChamados->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridChamados->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    DBGridChamados->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    DBGridChamados->setMinimumWidth(420);
    setWidget(DBGridChamados);
    hide();
}

TPainelChamados::~TPainelChamados() = default;

void TPainelChamados::Iniciar()
{
    // A call made while already running is ignored. FVistos is reset only on a real start, so
    // after Parar and Iniciar the calls still listed chime again.
    if (FSonda)
        return;
    FVistos.clear();
    FSonda = new TSondaChamados(FContexto.Conexao.Config(), false, 10000, this);
    connect(FSonda->Leitor(), &TLeitorChamados::NaoLidos, this, &TPainelChamados::Mostrar);
    FSonda->Iniciar();
}

void TPainelChamados::Parar()
{
    // Deleting a null pointer does nothing, so Parar before Iniciar is harmless.
    delete FSonda;
    FSonda = nullptr;
    FChamados.clear();
    DBGridChamados->setRowCount(0);
    hide();
}

void TPainelChamados::Mostrar(const QList<TChamado>& chamados)
{
    bool novo = false;
    for (const TChamado& c : chamados)
        if (!FVistos.contains(c.Ordem)) {
            FVistos.insert(c.Ordem);
            novo = true;
        }
    // The grid is rebuilt from scratch on each poll; grid row i always matches FChamados[i].
    FChamados = chamados;
    DBGridChamados->setRowCount(int(chamados.size()));
    for (int i = 0; i < chamados.size(); ++i) {
        const TChamado& c = chamados.at(i);
        DBGridChamados->setItem(i, 0, new QTableWidgetItem(c.Data_Hora.toString(QStringLiteral("HH:mm"))));
        DBGridChamados->setItem(i, 1, new QTableWidgetItem(c.Profissional));
        DBGridChamados->setItem(i, 2, new QTableWidgetItem(c.Paciente));
        auto* b = new QPushButton(QStringLiteral("Atender"), DBGridChamados);
        b->setObjectName(QStringLiteral("BtnAtender%1").arg(i));
        // The button captures the call's Ordem, not its row. Atender removes rows and shifts the
        // indices, so the current row is looked up in FChamados at click time.
        connect(b, &QPushButton::clicked, this, [this, ordem = c.Ordem] {
            for (int l = 0; l < FChamados.size(); ++l)
                if (FChamados.at(l).Ordem == ordem)
                    Atender(l);
        });
        DBGridChamados->setCellWidget(i, 3, b);
    }
    if (novo) {
        show();
        raise();
        TocarAvisoChamado(this);
    }
}

bool TPainelChamados::Atender(int linha)
{
    // Rejects a row outside FChamados without touching the database.
    if (linha < 0 || linha >= FChamados.size())
        return false;
    bool meu = false;
    try {
        meu = TChamados(FContexto.Conexao).Atender(FChamados.at(linha).Ordem, FContexto.Sessao.OrdemUsuario());
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
        return false;
    }
    // The row is removed whether this desk won the claim or not.
    if (!meu)
        Dialogos().Aviso(QStringLiteral("Chamado já atendido por outro atendente!"));
    FChamados.removeAt(linha);
    DBGridChamados->removeRow(linha);
    return meu;
}
