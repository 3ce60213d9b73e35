/*
 * Builds the pre-consultation form registration screen on top of TF_Padrao: a search tab listed
 * through Grade and a registration tab with the description and a field panel. Every button and
 * Enter key runs its handler inside Acao. FOrdem holds the form on the registration tab (-1 while
 * a new one is typed) and gates every field operation. FCampos mirrors the fields read from
 * FFormularios, keeping each field's Ordem under TGrade::PapelOrdem so CampoAtual can map the
 * highlighted row back to a field. Saving a new form takes its number into FOrdem and reveals the
 * field panel, and each field change re-reads the list through ListarCampos.
 */
#include "U_Cadastro_PreConsulta.h"
#include "platform/ui/uEdicao.h"

#include "platform/ui/uDialogos.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>

namespace {


// A 40-character line edit set up by ForcarMaiusculas; Gravar and AdicionarCampo still upper-case
// the text themselves before saving.
QLineEdit* CampoTexto(QWidget* pai, const QString& nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setMaxLength(40);
    ForcarMaiusculas(e);
    return e;
}

// Buttons are made with autoDefault off; Enter in the line edits is handled by their own
// returnPressed connections.
QPushButton* Botao(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TF_Cadastro_PreConsulta::TF_Cadastro_PreConsulta(TContexto contexto, QWidget* parent)
    : TF_Padrao(contexto, QStringLiteral("Pré-Consulta"), parent), FFormularios(contexto.Conexao)
{
    setObjectName(QStringLiteral("TF_Cadastro_PreConsulta"));
    setWindowTitle(QStringLiteral("Cadastro de Pré-Consulta"));

    auto* descricao = new QFormLayout;
    edt_nome = CampoTexto(Tab_Cadastro, QStringLiteral("edt_nome"));
    descricao->addRow(QStringLiteral("Descrição da Pré-Consulta"), edt_nome);
    LayoutCadastro->addLayout(descricao);
    // Enter in the description saves, the same as clicking BtnGravar.
    connect(edt_nome, &QLineEdit::returnPressed, this, [this] { Acao([this] { Gravar(); }); });

    auto* linhaStatus = new QHBoxLayout;
    linhaStatus->addWidget(GpBoxStatus);
    linhaStatus->addStretch();
    BtnGravar = Botao(Tab_Cadastro, QStringLiteral("BtnGravar"), QStringLiteral("Gravar Novo"));
    linhaStatus->addWidget(BtnGravar, 0, Qt::AlignBottom);
    LayoutCadastro->addLayout(linhaStatus);
    connect(BtnGravar, &QPushButton::clicked, this, [this] { Acao([this] { Gravar(); }); });

    GpBoxCampos = new QGroupBox(QStringLiteral("Campos"), Tab_Cadastro);
    GpBoxCampos->setObjectName(QStringLiteral("GpBoxCampos"));
    auto* painel = new QVBoxLayout(GpBoxCampos);
    auto* novo = new QHBoxLayout;
    novo->addWidget(new QLabel(QStringLiteral("Novo Campo"), GpBoxCampos));
    edt_NovoCampo = CampoTexto(GpBoxCampos, QStringLiteral("edt_NovoCampo"));
    novo->addWidget(edt_NovoCampo, 1);
    BtnAdicionarCampo = Botao(GpBoxCampos, QStringLiteral("BtnAdicionarCampo"), QStringLiteral("Adicionar Campo"));
    novo->addWidget(BtnAdicionarCampo);
    painel->addLayout(novo);
    connect(edt_NovoCampo, &QLineEdit::returnPressed, this, [this] { Acao([this] { AdicionarCampo(); }); });
    connect(BtnAdicionarCampo, &QPushButton::clicked, this, [this] { Acao([this] { AdicionarCampo(); }); });

    auto* lista = new QHBoxLayout;
    // Column 0 shows the position and also carries the field's Ordem as data (set in
    // ListarCampos); column 1 the name.
    FCampos = new QStandardItemModel(0, 2, this);
    FCampos->setHorizontalHeaderLabels({QStringLiteral("Posição"), QStringLiteral("Nome")});
    DBGridCampos = new QTableView(GpBoxCampos);
    DBGridCampos->setObjectName(QStringLiteral("DBGridCampos"));
    DBGridCampos->setModel(FCampos);
    // Read-only with single row selection: the grid is only a picker for CampoAtual, and every
    // change goes through FFormularios.
    DBGridCampos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridCampos->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridCampos->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridCampos->verticalHeader()->hide();
    DBGridCampos->verticalHeader()->setDefaultSectionSize(22);
    DBGridCampos->setColumnWidth(0, 60);
    DBGridCampos->horizontalHeader()->setStretchLastSection(true);
    lista->addWidget(DBGridCampos, 1);
    auto* acoes = new QVBoxLayout;
    BtnMoverCima = Botao(GpBoxCampos, QStringLiteral("BtnMoverCima"), QStringLiteral("Mover para cima"));
    BtnMoverBaixo = Botao(GpBoxCampos, QStringLiteral("BtnMoverBaixo"), QStringLiteral("Mover para baixo"));
    BtnExcluirTela = Botao(GpBoxCampos, QStringLiteral("BtnExcluirTela"), QStringLiteral("Excluir Tela"));
    acoes->addWidget(BtnMoverCima);
    acoes->addWidget(BtnMoverBaixo);
    acoes->addStretch();
    acoes->addWidget(BtnExcluirTela);
    lista->addLayout(acoes);
    painel->addLayout(lista, 1);
    LayoutCadastro->addWidget(GpBoxCampos, 1);
    connect(BtnMoverCima, &QPushButton::clicked, this, [this] { Acao([this] { MoverCampo(true); }); });
    connect(BtnMoverBaixo, &QPushButton::clicked, this, [this] { Acao([this] { MoverCampo(false); }); });
    connect(BtnExcluirTela, &QPushButton::clicked, this, [this] { Acao([this] { ExcluirCampo(); }); });
    // Hidden until a form exists: Gravar and EditarRegistro show it, NovoRegistro hides it again.
    GpBoxCampos->hide();

    using T = TColunaGrade::TTipo;
    // The column keys "Nome" and "Inativo" are the ones Pesquisar fills, in that order, and
    // EditarRegistro reads back by name.
    Grade->DefinirColunas({{QStringLiteral("Nome"), QStringLiteral("Descrição"), T::Texto, 420},
                           {QStringLiteral("Inativo"), QStringLiteral("Status"), T::Status, 70}});
    Grade->PersistirLayout(ArquivoLayout(QStringLiteral("Cadastro_PreConsulta")));

    // The list is re-run whenever the search tab comes back.
    connect(PgCtrlPrincipal, &QTabWidget::currentChanged, this, [this](int indice) {
        // Compared by widget, not by index, so the check holds whatever tab order the base screen
        // uses.
        if (PgCtrlPrincipal->widget(indice) == Tab_Pesquisa)
            Acao([this] { Pesquisar(); AtualizarTotal(); });
    });
}

void TF_Cadastro_PreConsulta::showEvent(QShowEvent* e)
{
    TF_Padrao::showEvent(e);
    // Only the first show runs the search; later refreshes come from returning to the search tab.
    if (!FPesquisou) {
        FPesquisou = true;
        Acao([this] { Pesquisar(); AtualizarTotal(); });
    }
}

void TF_Cadastro_PreConsulta::Pesquisar()
{
    // Filtered by the text in edt_Pesquisar; each row's values follow the column order, and the
    // parallel Ordem list lets OrdemDaLinha recover the form's key.
    const QList<TLinhaFormularioPreConsulta> linhas = FFormularios.Pesquisar(edt_Pesquisar->text());
    QList<QVariantList> valores;
    QList<int> ordens;
    for (const TLinhaFormularioPreConsulta& l : linhas) {
        valores << QVariantList{l.Nome, l.Inativo};
        ordens << l.Ordem;
    }
    Grade->PreencherValores(std::move(valores), std::move(ordens));
}

void TF_Cadastro_PreConsulta::NovoRegistro()
{
    PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
    // -1 makes the next Gravar insert a new form instead of updating one.
    FOrdem = -1;
    EsconderStatus();
    edt_nome->clear();
    GpBoxCampos->hide();
    FCampos->removeRows(0, FCampos->rowCount());
    BtnGravar->setText(QStringLiteral("Gravar Novo"));
    edt_nome->setFocus();
}

void TF_Cadastro_PreConsulta::EditarRegistro(int linha)
{
    // Rows outside the grid are ignored.
    if (linha < 0 || linha >= Grade->Linhas())
        return;
    FOrdem = Grade->OrdemDaLinha(linha);
    PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
    BtnGravar->setText(QStringLiteral("Gravar Editar"));
    edt_nome->setText(Grade->Texto(linha, QStringLiteral("Nome")));
    // Any status text other than exactly "Não" is shown as inactive.
    MostrarStatus(Grade->Texto(linha, QStringLiteral("Inativo")) != u"Não");
    MostrarCampos();
    ListarCampos();
}

void TF_Cadastro_PreConsulta::Gravar()
{
    const QString nome = edt_nome->text().toUpper();
    // The inactive flag is only sent for an existing form; a new one is always saved active.
    const TResultadoPreConsulta r = FFormularios.Gravar(FOrdem, nome, FOrdem != -1 && Inativo());
    if (!r) {
        Dialogos().Aviso(r.Mensagem);
        edt_nome->setFocus();
        return;
    }
    // The returned number becomes the edited form: a new form saved as 7 makes later clicks update
    // 7 instead of inserting again.
    FOrdem = r.Numero;
    BtnGravar->setText(QStringLiteral("Gravar Editar"));
    MostrarCampos();
    ListarCampos();
}

void TF_Cadastro_PreConsulta::MostrarCampos()
{
    GpBoxCampos->show();
    edt_NovoCampo->clear();
    edt_NovoCampo->setFocus();
}

void TF_Cadastro_PreConsulta::ListarCampos(int ordemCampo)
{
    // Cleared first, so with no saved form the grid is left empty.
    FCampos->removeRows(0, FCampos->rowCount());
    if (FOrdem < 0)
        return;
    int destacar = -1;
    for (const TCampoPreConsulta& c : FFormularios.Campos(FOrdem)) {
        auto* posicao = new QStandardItem(QString::number(c.Posicao));
        posicao->setData(c.Ordem, TGrade::PapelOrdem);
        posicao->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The row index is taken before appending: a match on the third field finds rowCount 2, so
        // row 2 is highlighted.
        if (c.Ordem == ordemCampo)
            destacar = FCampos->rowCount();
        FCampos->appendRow({posicao, new QStandardItem(c.Nome)});
    }
    if (FCampos->rowCount() > 0)
        DBGridCampos->selectRow(destacar >= 0 ? destacar : 0);
}

int TF_Cadastro_PreConsulta::CampoAtual() const
{
    const QModelIndex atual = DBGridCampos->currentIndex();
    if (!atual.isValid())
        return -1;
    // Reads column 0 of the current row, so the Ordem is found whichever column the cursor is in.
    return FCampos->index(atual.row(), 0).data(TGrade::PapelOrdem).toInt();
}

void TF_Cadastro_PreConsulta::AdicionarCampo()
{
    if (FOrdem < 0)
        return;
    const TResultadoPreConsulta r = FFormularios.AdicionarCampo(FOrdem, edt_NovoCampo->text().toUpper());
    if (!r) {
        // A failure with no message only returns focus to the box, without a dialog.
        if (!r.Mensagem.isEmpty())
            Dialogos().Aviso(r.Mensagem);
        edt_NovoCampo->setFocus();
        return;
    }
    ListarCampos();
    if (FCampos->rowCount() > 0)
        DBGridCampos->selectRow(FCampos->rowCount() - 1);
    edt_NovoCampo->clear();
    edt_NovoCampo->setFocus();
}

void TF_Cadastro_PreConsulta::MoverCampo(bool paraCima)
{
    const int campo = CampoAtual();
    if (campo < 0)
        return;
    FFormularios.MoverCampo(campo, paraCima);
    // Re-listing with the moved field keeps it highlighted at its new position.
    ListarCampos(campo);
}

void TF_Cadastro_PreConsulta::ExcluirCampo()
{
    const int campo = CampoAtual();
    if (FOrdem < 0 || FCampos->rowCount() == 0 || campo < 0)
        return;
    // Deletion is checked first, then confirmed by the user, then performed; a refusal with a
    // message stops before the question.
    const TResultadoPreConsulta pode = FFormularios.VerificarExclusao(campo);
    if (!pode) {
        if (!pode.Mensagem.isEmpty())
            Dialogos().Aviso(pode.Mensagem);
        return;
    }
    if (!Dialogos().Pergunta(TFormularioPreConsulta::PerguntaExclusao()))
        return;
    const TResultadoPreConsulta r = FFormularios.ExcluirCampo(campo);
    if (!r && !r.Mensagem.isEmpty())
        Dialogos().Aviso(r.Mensagem);
    // The grid is re-read even when the deletion failed, so it always shows the stored state.
    ListarCampos();
    if (FCampos->rowCount() > 0)
        DBGridCampos->selectRow(FCampos->rowCount() - 1);
}
