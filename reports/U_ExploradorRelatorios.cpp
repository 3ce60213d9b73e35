/*
 * Drives the report-store browser: a folder tree on the left and a grid of the selected folder's
 * templates on the right, with one button per action. Recarregar rebuilds the tree and then calls
 * CarregarItens, which refills the grid and ends in AtualizarBotoes. Each action that changes the
 * store reloads the grid afterwards and, where it knows the new name, selects it. Store calls run
 * inside Tentar, so a store or report error becomes a message instead of escaping. Which folders
 * and items are listed and which buttons are enabled both come from FDireitos, built from the
 * session.
 */
#include "U_ExploradorRelatorios.h"

#include "U_DesignerRelatorio.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"
#include "reports/uModeloRelatorio.h"
#include "u_Relatorios.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// One explorer at a time: the QPointer turns null once the dialog, deleted on close, is gone, so
// the next call builds a new one instead of touching a dead object.
QPointer<TF_ExploradorRelatorios> Explorador;

template <typename T>
T* Nomear(T* w, const char* nome)
{
    // Sets the object name and hands the widget back, so creation and naming fit in one
    // expression.
    w->setObjectName(QLatin1String(nome));
    return w;
}

// Runs an action and shows a database failure as its message.
template <typename F>
void Tentar(F&& f)
{
    // Only these two error types are caught; any other exception still reaches the caller.
    try {
        f();
    } catch (const TErroBanco& e) {
        Dialogos().Erro(e.Mensagem());
    } catch (const TErroRelatorio& e) {
        Dialogos().Erro(e.Mensagem());
    }
}

// File extension used both for the default export name and for the file dialog filters.
const QString Extensao = QStringLiteral("qrel");

} // namespace

void AbrirExploradorRelatorios(TContexto& contexto, QWidget* chamador, bool principal)
{
    try {
        // PrepararRelatorios runs on every open, before any folder is requested or the explorer
        // reads the store.
        PrepararRelatorios(contexto);
        if (principal) {
            // Only when opened from the main window are the two top-level folders requested, under
            // parent 0.
            TArmazemRelatorios armazem(contexto.Conexao);
            armazem.Criar_Pasta_RB(0, TArmazemRelatorios::PastaPrincipal);
            armazem.Criar_Pasta_RB(0, TArmazemRelatorios::PastaRelatorios);
        }
        // An explorer that is still open is reloaded and brought forward rather than rebuilt, so
        // it keeps the parent it got when first built.
        if (!Explorador)
            Explorador = new TF_ExploradorRelatorios(contexto, chamador ? chamador->window() : nullptr);
        else
            Explorador->Recarregar();
        Explorador->show();
        Explorador->raise();
        Explorador->activateWindow();
    } catch (const TErroBanco& e) {
        Dialogos().Erro(e.Mensagem());
        // On a store failure the caller is brought back to the front, since the explorer may not
        // have appeared.
        if (chamador) {
            chamador->raise();
            chamador->activateWindow();
        }
    }
}

TF_ExploradorRelatorios::TF_ExploradorRelatorios(TContexto& contexto, QWidget* parent)
    : QDialog(parent), FContexto(contexto), FArmazem(contexto.Conexao, contexto.Sessao), FDireitos(contexto.Sessao)
{
    setObjectName(QStringLiteral("ppReportExplorer1"));
    setWindowTitle(QStringLiteral("Tarvenco - Editor de Relatórios"));
    // Deleted on close; the file-level QPointer relies on this to notice the dialog is gone.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    TrvPastas = Nomear(new QTreeWidget(this), "TrvPastas");
    TrvPastas->setHeaderLabel(QStringLiteral("Pastas"));
    GrdItens = Nomear(new QTableWidget(0, 4, this), "GrdItens");
    GrdItens->setHorizontalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Tamanho"), QStringLiteral("Modificado em"), QStringLiteral("Situação")});
    GrdItens->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 4; ++c)
        GrdItens->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    GrdItens->verticalHeader()->hide();
    GrdItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdItens->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ChkExcluidos = Nomear(new QCheckBox(QStringLiteral("Mostrar excluídos"), this), "ChkExcluidos");

    // Wires a button to a parameterless action through a member pointer; Exportar and Importar
    // take an optional path and so do not fit this type, hence their own lambdas below.
    auto botao = [this](const QString& texto, const char* nome, void (TF_ExploradorRelatorios::*acao)()) {
        auto* b = Nomear(new QPushButton(texto, this), nome);
        connect(b, &QPushButton::clicked, this, [this, acao] { (this->*acao)(); });
        return b;
    };
    BtnNovaPasta = botao(QStringLiteral("Nova Pasta"), "BtnNovaPasta", &TF_ExploradorRelatorios::NovaPasta);
    BtnNovoRelatorio = botao(QStringLiteral("Novo Relatório"), "BtnNovoRelatorio", &TF_ExploradorRelatorios::NovoRelatorio);
    BtnAbrir = botao(QStringLiteral("Abrir no Gerador"), "BtnAbrir", &TF_ExploradorRelatorios::AbrirNoGerador);
    BtnVisualizar = botao(QStringLiteral("Visualizar"), "BtnVisualizar", &TF_ExploradorRelatorios::Visualizar);
    BtnRenomear = botao(QStringLiteral("Renomear"), "BtnRenomear", &TF_ExploradorRelatorios::Renomear);
    BtnDuplicar = botao(QStringLiteral("Duplicar"), "BtnDuplicar", &TF_ExploradorRelatorios::Duplicar);
    BtnExcluir = botao(QStringLiteral("Excluir"), "BtnExcluir", &TF_ExploradorRelatorios::Excluir);
    BtnRestaurar = botao(QStringLiteral("Restaurar"), "BtnRestaurar", &TF_ExploradorRelatorios::Restaurar);
    BtnExportar = Nomear(new QPushButton(QStringLiteral("Exportar..."), this), "BtnExportar");
    connect(BtnExportar, &QPushButton::clicked, this, [this] { Exportar(); });
    BtnImportar = Nomear(new QPushButton(QStringLiteral("Importar..."), this), "BtnImportar");
    connect(BtnImportar, &QPushButton::clicked, this, [this] { Importar(); });
    BtnFechar = Nomear(new QPushButton(QStringLiteral("Fechar"), this), "BtnFechar");
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::close);

    auto* barra = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{BtnNovaPasta, BtnNovoRelatorio, BtnAbrir, BtnVisualizar, BtnRenomear,
                                                       BtnDuplicar, BtnExcluir, BtnRestaurar, BtnExportar, BtnImportar})
        barra->addWidget(w);
    barra->addStretch();
    barra->addWidget(BtnFechar);
    auto* divisor = new QSplitter(this);
    divisor->addWidget(TrvPastas);
    auto* direita = new QWidget(divisor);
    auto* vd = new QVBoxLayout(direita);
    vd->setContentsMargins(0, 0, 0, 0);
    vd->addWidget(GrdItens);
    vd->addWidget(ChkExcluidos);
    divisor->addWidget(direita);
    // Gives the grid pane stretch factor 3 while the tree keeps the default, so extra width goes
    // mostly to the grid.
    divisor->setStretchFactor(1, 3);
    auto* v = new QVBoxLayout(this);
    v->addLayout(barra);
    v->addWidget(divisor, 1);

    connect(TrvPastas, &QTreeWidget::currentItemChanged, this, [this] { CarregarItens(); });
    connect(GrdItens, &QTableWidget::itemSelectionChanged, this, &TF_ExploradorRelatorios::AtualizarBotoes);
    // A double-click opens the designer for users with that right and the preview for everyone
    // else.
    connect(GrdItens, &QTableWidget::cellDoubleClicked, this, [this] {
        if (FDireitos.Gerador())
            AbrirNoGerador();
        else
            Visualizar();
    });
    connect(ChkExcluidos, &QCheckBox::toggled, this, [this] { CarregarItens(); });
    resize(1000, 560);
    // Fills the tree and grid before the dialog is first shown.
    Recarregar();
}

void TF_ExploradorRelatorios::Recarregar()
{
    // The folder id is read before clear() so the same folder can be selected again after the
    // rebuild.
    const int atual = PastaAtual();
    TrvPastas->clear();
    QHash<int, QTreeWidgetItem*> nos;
    QList<TPastaRelatorio> pastas;
    Tentar([&] { pastas = FArmazem.Pastas(); });
    // Folders the session may not see are dropped here; their subfolders then never find a parent
    // node and are left out too.
    pastas.removeIf([this](const TPastaRelatorio& p) { return !FDireitos.PodeVerPasta(p.Nome); });
    // Parents first: several passes settle any order.
    for (int passo = 0; passo < 8 && !pastas.isEmpty(); ++passo) {
        for (auto it = pastas.begin(); it != pastas.end();) {
            // A folder whose parent has no node yet waits for a later pass. Example: a child
            // listed before its parent is skipped in pass 1, where the parent is placed, and is
            // placed in pass 2. Whatever still waits after 8 passes is not shown.
            QTreeWidgetItem* pai = it->Pai == 0 ? nullptr : nos.value(it->Pai);
            if (it->Pai != 0 && !pai) {
                ++it;
                continue;
            }
            auto* no = pai ? new QTreeWidgetItem(pai) : new QTreeWidgetItem(TrvPastas);
            no->setText(0, it->Nome);
            no->setData(0, Qt::UserRole, it->Id);
            nos.insert(it->Id, no);
            // Placed folders leave the list, so an empty list ends the passes early.
            it = pastas.erase(it);
        }
    }
    TrvPastas->expandAll();
    // Falls back to the first top-level folder when the old one is gone or none was selected; on
    // an empty tree this is null.
    QTreeWidgetItem* escolher = nos.value(atual, TrvPastas->topLevelItem(0));
    TrvPastas->setCurrentItem(escolher);
    // Called directly because setting the current item may emit nothing, e.g. null on an already
    // cleared tree, and the grid must still be refreshed.
    CarregarItens();
}

int TF_ExploradorRelatorios::PastaAtual() const
{
    const QTreeWidgetItem* i = TrvPastas->currentItem();
    // 0 stands for no folder; the actions test PastaAtual() > 0 before using it.
    return i ? i->data(0, Qt::UserRole).toInt() : 0;
}

int TF_ExploradorRelatorios::ItemAtual() const
{
    const int linha = GrdItens->currentRow();
    // Reads the id stored under Qt::UserRole in the name column; 0 when there is no current row.
    return linha >= 0 && GrdItens->item(linha, 0) ? GrdItens->item(linha, 0)->data(Qt::UserRole).toInt() : 0;
}

bool TF_ExploradorRelatorios::SelecionarPasta(const QString& nome)
{
    // Matches the exact text at any depth; with equal names the first found wins.
    const auto achados = TrvPastas->findItems(nome, Qt::MatchExactly | Qt::MatchRecursive);
    if (achados.isEmpty())
        return false;
    TrvPastas->setCurrentItem(achados.first());
    return true;
}

bool TF_ExploradorRelatorios::SelecionarItem(const QString& nome)
{
    // Compares the name column only; with duplicate names the first row is chosen.
    for (int l = 0; l < GrdItens->rowCount(); ++l)
        if (GrdItens->item(l, 0)->text() == nome) {
            GrdItens->selectRow(l);
            GrdItens->setCurrentCell(l, 0);
            return true;
        }
    return false;
}

void TF_ExploradorRelatorios::CarregarItens()
{
    // Remembered before the grid is emptied so the same template stays selected after a refresh.
    const int atual = ItemAtual();
    GrdItens->setRowCount(0);
    QList<TItemRelatorio> itens;
    // With no folder selected the store is not queried and the grid stays empty.
    if (PastaAtual() > 0)
        Tentar([&] { itens = FArmazem.Itens(PastaAtual(), ChkExcluidos->isChecked()); });
    const QString pasta = TrvPastas->currentItem() ? TrvPastas->currentItem()->text(0) : QString();
    // Items are filtered by folder name and item name, not by id.
    itens.removeIf([&](const TItemRelatorio& i) { return !FDireitos.PodeAbrir(pasta, i.Nome); });
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    for (const TItemRelatorio& i : itens) {
        const int l = GrdItens->rowCount();
        GrdItens->insertRow(l);
        auto* nome = new QTableWidgetItem(i.Nome);
        nome->setData(Qt::UserRole, i.Id);
        GrdItens->setItem(l, 0, nome);
        // Sizes use the Brazilian locale and 1024-based units, e.g. 1536 bytes shows as 1,5 KB.
        auto* tamanho = new QTableWidgetItem(br.formattedDataSize(i.Tamanho, 1, QLocale::DataSizeTraditionalFormat));
        tamanho->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        GrdItens->setItem(l, 1, tamanho);
        GrdItens->setItem(l, 2, new QTableWidgetItem(i.Modificado.toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
        // Column 3 carries the deleted mark as text; AtualizarBotoes reads that text to tell
        // deleted rows apart, so it must stay non-empty for them.
        GrdItens->setItem(l, 3, new QTableWidgetItem(i.EstaExcluido() ? QStringLiteral("Excluído") : QString()));
        if (i.EstaExcluido())
            for (int c = 0; c < 4; ++c)
                GrdItens->item(l, c)->setForeground(Qt::gray);
        if (i.Id == atual)
            GrdItens->selectRow(l);
    }
    // Buttons are refreshed even when the refill leaves the selection unchanged.
    AtualizarBotoes();
}

void TF_ExploradorRelatorios::AtualizarBotoes()
{
    const bool item = ItemAtual() > 0;
    const int linha = GrdItens->currentRow();
    // The deleted state comes from the grid's status column, not from the store.
    const bool excluido = item && GrdItens->item(linha, 3) && !GrdItens->item(linha, 3)->text().isEmpty();
    // The rules refuse the same; the buttons only say so first.
    const bool gerador = FDireitos.Gerador();
    BtnNovaPasta->setEnabled(gerador);
    // Creating or importing needs a real folder as target.
    BtnNovoRelatorio->setEnabled(gerador && PastaAtual() > 0);
    BtnImportar->setEnabled(gerador && PastaAtual() > 0);
    // Open, rename and duplicate need the designer right and a template that is not deleted; among
    // the item actions, restore is the only one left for deleted ones.
    for (QPushButton* b : {BtnAbrir, BtnRenomear, BtnDuplicar})
        b->setEnabled(gerador && item && !excluido);
    BtnVisualizar->setEnabled(item && !excluido);
    BtnExportar->setEnabled(item && !excluido);
    BtnExcluir->setEnabled(gerador && item && !excluido);
    BtnRestaurar->setEnabled(gerador && item && excluido);
}

void TF_ExploradorRelatorios::NovaPasta()
{
    const auto nome = Dialogos().Entrada(windowTitle(), QStringLiteral("Nome da nova pasta:"));
    // A cancelled dialog or a blank name does nothing.
    if (!nome || nome->trimmed().isEmpty())
        return;
    Tentar([&] {
        // Screens find their folders by name at the top level.
        FArmazem.Criar_Pasta_RB(0, nome->trimmed().left(60));
        Recarregar();
        // The same trimmed, 60-character name finds the new folder, e.g. "  Vendas " is stored and
        // selected as "Vendas".
        SelecionarPasta(nome->trimmed().left(60));
    });
}

void TF_ExploradorRelatorios::NovoRelatorio()
{
    if (PastaAtual() <= 0)
        return;
    const auto nome = Dialogos().Entrada(windowTitle(), QStringLiteral("Nome do novo relatório:"));
    if (!nome || nome->trimmed().isEmpty())
        return;
    Tentar([&] {
        TModeloRelatorio m;
        // Names are trimmed and cut to 60 characters, as with the other name inputs here.
        m.Nome = nome->trimmed().left(60);
        // The header shows the name HTML-escaped, so "A&B" is written as A&amp;B and cannot break
        // the markup; the footer carries the [Pagina] and [Paginas] tokens.
        m.CabecalhoPagina.Html = QStringLiteral("<p align=\"center\"><b>%1</b></p><hr/>").arg(m.Nome.toHtmlEscaped());
        m.RodapePagina.Html = QStringLiteral("<p align=\"right\"><span style=\"font-size:8pt\">Página [Pagina] de [Paginas]</span></p>");
        // The new template is stored as the bytes from ParaBytes; the grid is then reloaded and
        // the row selected by its name.
        FArmazem.Inserir(PastaAtual(), m.Nome, m.ParaBytes());
        CarregarItens();
        SelecionarItem(m.Nome);
    });
}

void TF_ExploradorRelatorios::Renomear()
{
    const int id = ItemAtual();
    if (id <= 0)
        return;
    // The input starts with the current name taken from the grid.
    const auto nome = Dialogos().Entrada(windowTitle(), QStringLiteral("Novo nome:"), GrdItens->item(GrdItens->currentRow(), 0)->text());
    if (!nome || nome->trimmed().isEmpty())
        return;
    Tentar([&] {
        FArmazem.Renomear(id, nome->trimmed().left(60));
        CarregarItens();
    });
}

void TF_ExploradorRelatorios::Duplicar()
{
    if (const int id = ItemAtual(); id > 0)
        Tentar([&] {
            // The copy shows up only after the grid is reloaded.
            FArmazem.Duplicar(id);
            CarregarItens();
        });
}

void TF_ExploradorRelatorios::Excluir()
{
    const int id = ItemAtual();
    // Asks for confirmation, quoting the name shown in the grid; declining leaves everything
    // unchanged.
    if (id <= 0 || !Dialogos().Pergunta(QStringLiteral("Excluir o relatório \"%1\"?").arg(GrdItens->item(GrdItens->currentRow(), 0)->text())))
        return;
    Tentar([&] {
        FArmazem.Excluir(id);
        CarregarItens();
    });
}

void TF_ExploradorRelatorios::Restaurar()
{
    if (const int id = ItemAtual(); id > 0)
        Tentar([&] {
            FArmazem.Restaurar(id);
            CarregarItens();
        });
}

void TF_ExploradorRelatorios::Exportar(const QString& destino)
{
    const int id = ItemAtual();
    if (id <= 0)
        return;
    const QString nome = GrdItens->item(GrdItens->currentRow(), 0)->text();
    QString arquivo = destino;
    // An empty destino opens a save dialog proposing <name>.qrel in the documents folder; a given
    // path skips the dialog.
    if (arquivo.isEmpty())
        arquivo = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar relatório"),
                                               QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(nome + u'.' + Extensao),
                                               QStringLiteral("Relatórios do Quelvora (*.%1)").arg(Extensao));
    if (arquivo.isEmpty())
        return;
    Tentar([&] {
        QFile f(arquivo);
        // An open failure and a failed write both report errorString; the bytes written are those
        // returned by Template(id).
        if (!f.open(QIODevice::WriteOnly) || f.write(FArmazem.Template(id)) < 0)
            Dialogos().Erro(QStringLiteral("Não foi possível gravar o arquivo: ") + f.errorString());
    });
}

void TF_ExploradorRelatorios::Importar(const QString& origem)
{
    if (PastaAtual() <= 0)
        return;
    QString arquivo = origem;
    if (arquivo.isEmpty())
        arquivo = QFileDialog::getOpenFileName(this, QStringLiteral("Importar relatório"), QString(),
                                               QStringLiteral("Relatórios do Quelvora (*.%1);;Todos os arquivos (*)").arg(Extensao));
    if (arquivo.isEmpty())
        return;
    QFile f(arquivo);
    // The 64 MiB limit is checked before reading, so an oversized file is never loaded; it shares
    // the open-failure message.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024 * 1024) {
        Dialogos().Erro(QStringLiteral("Não foi possível ler o arquivo: ") + QFileInfo(arquivo).fileName());
        return;
    }
    const QByteArray bytes = f.readAll();
    Tentar([&] {
        TModeloRelatorio m = TModeloRelatorio::DeBytes(bytes);   // refuses what is not a template
        // An empty template name falls back to the file name without its last suffix, e.g.
        // vendas.mes.qrel gives vendas.mes; either way it is cut to 60 characters.
        const QString nome = (m.Nome.isEmpty() ? QFileInfo(arquivo).completeBaseName() : m.Nome).left(60);
        // The file's own bytes are stored, not a re-serialized copy of m.
        FArmazem.Inserir(PastaAtual(), nome, bytes);
        CarregarItens();
        SelecionarItem(nome);
    });
}

void TF_ExploradorRelatorios::AbrirNoGerador()
{
    const int id = ItemAtual();
    if (id <= 0)
        return;
    bool pode = false;
    // pode turns true only when ExigirGerador returns without throwing; an error caught by Tentar
    // is shown and the designer is not opened.
    Tentar([&] {
        FDireitos.ExigirGerador();
        pode = true;
    });
    if (!pode)
        return;
    // The designer is a child of the explorer; a saved template reloads the grid through Gravado.
    auto* designer = new TF_DesignerRelatorio(FContexto, id, this);
    connect(designer, &TF_DesignerRelatorio::Gravado, this, &TF_ExploradorRelatorios::CarregarItens);
    designer->show();
}

void TF_ExploradorRelatorios::Visualizar()
{
    if (const int id = ItemAtual(); id > 0)
        Tentar([&] { VisualizarRelatorio(FContexto, FArmazem.Template(id), {}, this); });
}
