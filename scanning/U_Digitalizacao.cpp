/*
 * Attaches scanned or file pictures to a patient. The user types a patient code, loads a picture
 * from the scanner window (TF_Digitalizar) or from a file, picks a type and optionally a
 * professional, and saves through FRegras. The grid lists the patient's entries; a double click
 * loads one into the form for editing. The form's state lives in FOrdemPaciente,
 * FOrdemDigitalizacao (-1 for a new entry), FOrdemProfissional, FPaginasExtras and the caption of
 * BtnGravar, which decides insert or update. Most handlers run through Acao, so a TErroBanco
 * becomes a message.
 */
#include "U_Digitalizacao.h"

#include "app/uLogAcesso.h"
#include "U_AreaImagem.h"
#include "U_Digitalizar.h"
#include "U_VisualizarImagem.h"
#include "uImagemDigitalizada.h"

#include "app/uParametrosSql.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"
#include "platform/ui/uEdicao.h"
#include "platform/ui/uGrade.h"
#include "registry/U_Paciente.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
// BtnGravar's caption doubles as the mode: BtnGravarClick compares it with GravarEdicao to choose
// update over insert.
const QString GravarNovo = QStringLiteral("Gravar Novo");
const QString GravarEdicao = QStringLiteral("Gravar Edição");

QToolButton* Botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica = QString())
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    // The tip falls back to the button's text.
    b->setToolTip(dica.isEmpty() ? texto : dica);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}
} // namespace

TF_Digitalizacao::TF_Digitalizacao(TContexto contexto, QWidget* parent)
    : QWidget(parent, Qt::Window), FContexto(contexto), FRegras(contexto.Conexao, contexto.Sessao)
{
    setObjectName(QStringLiteral("TF_Digitalizacao"));
    setWindowTitle(QStringLiteral("Digitalização"));
    // The window deletes itself on close, together with the scanner window parented to it.
    setAttribute(Qt::WA_DeleteOnClose);
    Montar();
    // The file chooser is a replaceable callable. ImgNovaImageClick treats an empty result, or no
    // callable, as a cancel.
    EscolherArquivo = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Imagem"), QString(),
                                            QStringLiteral("Todas (*.png *.jpg *.jpeg);;PNG (*.png);;JPG e JPEG (*.jpg *.jpeg)"));
    };
    // Loaded through Acao so a database error becomes a message instead of leaving the
    // constructor.
    Acao([this] { CarregarTipos(); });
    resize(1280, 700);
}

TF_Digitalizacao::~TF_Digitalizacao() = default;

void TF_Digitalizacao::Montar()
{
    auto* raiz = new QHBoxLayout(this);
    auto* divisor = new QSplitter(this);
    raiz->addWidget(divisor);
    auto* esquerda = new QWidget(divisor);
    auto* col = new QVBoxLayout(esquerda);
    col->setContentsMargins(0, 0, 0, 0);

    auto* paciente = new QGroupBox(QStringLiteral("Paciente"), esquerda);
    auto* lp = new QHBoxLayout(paciente);
    EdtCodPaciente = new QLineEdit(paciente);
    EdtCodPaciente->setObjectName(QStringLiteral("EdtCodPaciente"));
    EdtCodPaciente->setPlaceholderText(QStringLiteral("Código"));
    EdtCodPaciente->setMaximumWidth(90);
    ForcarMaiusculas(EdtCodPaciente);
    ImgCodPaciente = Botao(paciente, "ImgCodPaciente", QStringLiteral("Buscar"), QStringLiteral("Buscar Paciente"));
    ImgNovoPaciente = Botao(paciente, "ImgNovoPaciente", QStringLiteral("Novo"), QStringLiteral("Cadastrar Novo Pasciente"));
    LblNomePaciente = new QLabel(paciente);
    LblNomePaciente->setObjectName(QStringLiteral("LblNomePaciente"));
    // "Tag" holds the patient's Ordem; -1 means no patient.
    LblNomePaciente->setProperty("Tag", -1);
    LblNomePaciente->setStyleSheet(QStringLiteral("font-weight: bold;"));
    lp->addWidget(EdtCodPaciente);
    lp->addWidget(ImgCodPaciente);
    lp->addWidget(ImgNovoPaciente);
    lp->addWidget(LblNomePaciente, 1);
    col->addWidget(paciente);

    auto* ferramentas = new QHBoxLayout;
    ImgDigitalizar = Botao(esquerda, "ImgDigitalizar", QStringLiteral("Digitalizar"));
    ImgNovaImage = Botao(esquerda, "ImgNovaImage", QStringLiteral("Arquivo"), QStringLiteral("Imagem do Computador"));
    ImgGerarImagem = Botao(esquerda, "ImgGerarImagem", QStringLiteral("Girar"), QStringLiteral("Girar Imagem"));
    ImgVisualizar = Botao(esquerda, "ImgVisualizar", QStringLiteral("Visualizar"), QStringLiteral("Visualizar Imagem"));
    ImgNovaDig = Botao(esquerda, "ImgNovaDig", QStringLiteral("Nova"), QStringLiteral("Nova Digitalização"));
    ImgExcluirRegistro = Botao(esquerda, "ImgExcluirRegistro", QStringLiteral("Excluir"), QStringLiteral("Excluir Registro"));
    ImgExcluirRegistro->setStyleSheet(QStringLiteral("color: #c62828;"));
    for (QToolButton* b : {ImgDigitalizar, ImgNovaImage, ImgGerarImagem, ImgVisualizar, ImgNovaDig, ImgExcluirRegistro})
        ferramentas->addWidget(b);
    ferramentas->addStretch();
    col->addLayout(ferramentas);

    auto* tipo = new QGroupBox(QStringLiteral("Tipo"), esquerda);
    auto* lt = new QVBoxLayout(tipo);
    CBox_Tipo = new QComboBox(tipo);
    CBox_Tipo->setObjectName(QStringLiteral("CBox_Tipo"));
    lt->addWidget(CBox_Tipo);
    col->addWidget(tipo);

    PnlProfissionais = new QGroupBox(QStringLiteral("PROFISSIONAIS"), esquerda);
    PnlProfissionais->setObjectName(QStringLiteral("PnlProfissionais"));
    auto* lprof = new QVBoxLayout(PnlProfissionais);
    DBGridProfissionais = new QTableView(PnlProfissionais);
    DBGridProfissionais->setObjectName(QStringLiteral("DBGridProfissionais"));
    // Filtered so Enter chooses a professional and Escape skips (see eventFilter).
    DBGridProfissionais->installEventFilter(this);
    FGradeProfissionais = new TGrade(DBGridProfissionais, this);
    FGradeProfissionais->DefinirColunas({{QStringLiteral("Codigo"), QStringLiteral("Código"), TColunaGrade::TTipo::Inteiro, 70},
                                         {QStringLiteral("Nome"), QStringLiteral("Nome"), TColunaGrade::TTipo::Texto, 300}});
    BtnPular = new QPushButton(QStringLiteral("Pular"), PnlProfissionais);
    BtnPular->setObjectName(QStringLiteral("BtnPular"));
    lprof->addWidget(DBGridProfissionais);
    lprof->addWidget(BtnPular, 0, Qt::AlignRight);
    // Hidden until a type is chosen or "Trocar Profissional" is used.
    PnlProfissionais->hide();
    col->addWidget(PnlProfissionais, 2);

    col->addWidget(new QLabel(QStringLiteral("Observações:"), esquerda));
    MmObservacao = new QPlainTextEdit(esquerda);
    MmObservacao->setObjectName(QStringLiteral("MmObservacao"));
    MmObservacao->setMaximumHeight(70);
    col->addWidget(MmObservacao);

    auto* gravar = new QHBoxLayout;
    PnlEmEdicao = new QLabel(QStringLiteral("Em edição"), esquerda);
    PnlEmEdicao->setObjectName(QStringLiteral("PnlEmEdicao"));
    PnlEmEdicao->setStyleSheet(QStringLiteral("background: #c62828; color: white; font-weight: bold; padding: 4px;"));
    PnlEmEdicao->hide();
    LblPaginas = new QLabel(esquerda);
    LblPaginas->setObjectName(QStringLiteral("LblPaginas"));
    BtnGravar = new QPushButton(GravarNovo, esquerda);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    gravar->addWidget(PnlEmEdicao);
    gravar->addWidget(LblPaginas);
    gravar->addStretch();
    gravar->addWidget(BtnGravar);
    col->addLayout(gravar);

    auto* titulo = new QLabel(QStringLiteral("Digitalizações:"), esquerda);
    col->addWidget(titulo);
    DBGridDigitalizacoes = new QTableView(esquerda);
    DBGridDigitalizacoes->setObjectName(QStringLiteral("DBGridDigitalizacoes"));
    DBGridDigitalizacoes->setToolTip(QStringLiteral("Click 2x para editar"));
    DBGridDigitalizacoes->setContextMenuPolicy(Qt::ActionsContextMenu);
    FGrade = new TGrade(DBGridDigitalizacoes, this);
    FGrade->DefinirColunas({{QStringLiteral("Ordem"), QStringLiteral("Ordem"), TColunaGrade::TTipo::Inteiro, 55},
                            {QStringLiteral("Tipo"), QStringLiteral("Tipo"), TColunaGrade::TTipo::Texto, 190},
                            {QStringLiteral("Data_Cadastro"), QStringLiteral("Data Cadastro"), TColunaGrade::TTipo::DataHora, 160},
                            {QStringLiteral("Profissional"), QStringLiteral("Profissional"), TColunaGrade::TTipo::Texto, 170},
                            {QStringLiteral("Ordem_Tipo"), QStringLiteral("Ordem_Tipo"), TColunaGrade::TTipo::Inteiro},
                            {QStringLiteral("Observacao"), QStringLiteral("Observacao"), TColunaGrade::TTipo::Texto},
                            {QStringLiteral("Ordem_Medico"), QStringLiteral("Ordem_Medico"), TColunaGrade::TTipo::Inteiro}});
    // Columns 4 to 6 (Ordem_Tipo, Observacao, Ordem_Medico) are loaded but hidden.
    for (int c = 4; c < 7; ++c)
        DBGridDigitalizacoes->setColumnHidden(c, true);
    DBGridDigitalizacoes->horizontalHeader()->setStretchLastSection(true);
    // The column layout is kept in a per-user file (ArquivoColunas).
    FGrade->PersistirLayout(ArquivoColunas());
    MenuTrocarProfissional = new QAction(QStringLiteral("Trocar Profissional"), DBGridDigitalizacoes);
    MenuTrocarProfissional->setObjectName(QStringLiteral("MenuTrocarProfissional"));
    MenuLimparColunas = new QAction(QStringLiteral("Limpar Organização de Colunas"), DBGridDigitalizacoes);
    MenuLimparColunas->setObjectName(QStringLiteral("MenuLimparColunas"));
    DBGridDigitalizacoes->addAction(MenuTrocarProfissional);
    DBGridDigitalizacoes->addAction(MenuLimparColunas);
    col->addWidget(DBGridDigitalizacoes, 3);

    auto* navegador = new QHBoxLayout;
    // Clamps to the rows present. With 5 rows, ">" on row 4 asks for 5 and stays on 4. If
    // LinhaAtual is -1, "<" asks for -2 and lands on 0. With no rows nothing happens.
    auto irPara = [this](int linha) {
        if (FGrade->Linhas() > 0)
            DBGridDigitalizacoes->selectRow(qBound(0, linha, FGrade->Linhas() - 1));
    };
    // Captures locals by reference and is used only while Montar runs. The slot it connects copies
    // irPara and destino.
    auto nav = [&](const char* nome, const QString& texto, const QString& dica, std::function<int()> destino) {
        QToolButton* b = Botao(esquerda, nome, texto, dica);
        connect(b, &QToolButton::clicked, this, [irPara, destino] { irPara(destino()); });
        navegador->addWidget(b);
    };
    nav("BtnPrimeiro", QStringLiteral("|<"), QStringLiteral("Primeiro"), [] { return 0; });
    nav("BtnAnterior", QStringLiteral("<"), QStringLiteral("Anterior"), [this] { return FGrade->LinhaAtual() - 1; });
    nav("BtnProximo", QStringLiteral(">"), QStringLiteral("Próximo"), [this] { return FGrade->LinhaAtual() + 1; });
    nav("BtnUltimo", QStringLiteral(">|"), QStringLiteral("Último"), [this] { return FGrade->Linhas() - 1; });
    navegador->addStretch();
    col->addLayout(navegador);

    FArea = new TAreaImagem(divisor);
    FArea->setObjectName(QStringLiteral("ScrollBoxImagem"));
    divisor->addWidget(esquerda);
    divisor->addWidget(FArea);
    divisor->setStretchFactor(0, 0);
    divisor->setStretchFactor(1, 1);
    divisor->setSizes({620, 660});

    connect(EdtCodPaciente, &QLineEdit::textChanged, this, [this] { Acao([this] { EdtCodPacienteChange(); }); });
    connect(ImgCodPaciente, &QToolButton::clicked, this, [this] {
        auto* p = new TF_Paciente(FContexto, this);
        p->setWindowFlag(Qt::Window);
        p->setWindowModality(Qt::ApplicationModal);
        p->setTag(TF_Paciente::ModoBuscarDigitalizacao);
        p->DefinirDestino(EdtCodPaciente, LblNomePaciente);
        p->show();
    });
    connect(ImgNovoPaciente, &QToolButton::clicked, this, [this] {
        auto* p = new TF_Paciente(FContexto, this);
        p->setWindowFlag(Qt::Window);
        p->setWindowModality(Qt::ApplicationModal);
        p->setTag(TF_Paciente::ModoNovoDigitalizacao);
        p->DefinirDestino(EdtCodPaciente, LblNomePaciente);
        p->show();
    });
    connect(ImgDigitalizar, &QToolButton::clicked, this, [this] { Acao([this] { ImgDigitalizarClick(); }); });
    connect(ImgNovaImage, &QToolButton::clicked, this, [this] { Acao([this] { ImgNovaImageClick(); }); });
    connect(ImgGerarImagem, &QToolButton::clicked, this, [this] { Acao([this] { ImgGerarImagemClick(); }); });
    connect(ImgVisualizar, &QToolButton::clicked, this, [this] { Acao([this] { ImgVisualizarClick(); }); });
    connect(ImgNovaDig, &QToolButton::clicked, this, [this] { Acao([this] { ImgNovaDigClick(); }); });
    connect(ImgExcluirRegistro, &QToolButton::clicked, this, [this] { Acao([this] { ImgExcluirRegistroClick(); }); });
    // activated fires only on a user choice, so SelecionarTipo in AbrirEntrada or LimparEntrada
    // does not open the professionals panel.
    connect(CBox_Tipo, &QComboBox::activated, this, [this] { Acao([this] { CBox_TipoSelect(); }); });
    connect(MmObservacao, &QPlainTextEdit::textChanged, this, [this] {
        // FPreenchendo is set while the code fills the box. Those fills, and the trim below, do
        // not count as edits and do not recurse here.
        if (FPreenchendo)
            return;
        // The column holds 300 characters; the box takes no more.
        const QString texto = MmObservacao->toPlainText();
        if (texto.size() > TDigitalizacoes::MaxObservacao) {
            FPreenchendo = true;
            // Pasted text longer than MaxObservacao keeps only its first MaxObservacao characters,
            // with the cursor at the end.
            MmObservacao->setPlainText(texto.left(TDigitalizacoes::MaxObservacao));
            MmObservacao->moveCursor(QTextCursor::End);
            FPreenchendo = false;
        }
        // Any user edit marks the entry unsaved, so closeEvent asks before closing.
        MostrarEmEdicao(true);
    });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { Acao([this] { BtnGravarClick(); }); });
    connect(DBGridDigitalizacoes, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { Acao([this, i] { AbrirEntrada(i.row()); }); });
    connect(MenuTrocarProfissional, &QAction::triggered, this, [this] { Acao([this] { TrocarProfissional(); }); });
    connect(MenuLimparColunas, &QAction::triggered, this, [this] {
        // Only the saved file is removed; the grid's current layout is left as it is.
        if (QFile::exists(ArquivoColunas()))
            QFile::remove(ArquivoColunas());
    });
    connect(DBGridProfissionais, &QTableView::doubleClicked, this, [this] { Acao([this] { EscolherProfissional(); }); });
    connect(BtnPular, &QPushButton::clicked, this, [this] { Pular(); });
}

// Only TAbortoSilencioso (dropped without a message) and TErroBanco are caught; any other
// exception leaves Acao.
void TF_Digitalizacao::Acao(const std::function<void()>& passo)
{
    try {
        passo();
    } catch (const TAbortoSilencioso&) {
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
    }
}

QString TF_Digitalizacao::ArquivoColunas() const
{
    // One file per user code, e.g. "Digitalizacao_<code>.cfg" under FDiretorio_Executavel.
    return FContexto.Sessao.FDiretorio_Executavel + QStringLiteral("Digitalizacao_") + FContexto.Sessao.FCodigo_Usuario
        + QStringLiteral(".cfg");
}

int TF_Digitalizacao::OrdemTipo() const
{
    const QVariant d = CBox_Tipo->currentData();
    // The blank first item carries no data, and index -1 gives an invalid QVariant too; both read
    // as -1.
    return d.isValid() ? d.toInt() : -1;
}

const QImage& TF_Digitalizacao::Imagem() const
{
    return FArea->Imagem();
}

void TF_Digitalizacao::CarregarTipos()
{
    CBox_Tipo->clear();
    // A blank first item, then each type as "Codigo - Nome" with its Ordem as data.
    CBox_Tipo->addItem(QString());
    TConsulta q = FRegras.Tipos();
    while (q.Proximo())
        CBox_Tipo->addItem(q.Texto(QStringLiteral("Codigo")) + QStringLiteral(" - ") + q.Texto(QStringLiteral("Nome")),
                           q.Inteiro(QStringLiteral("Ordem")));
    // Starts with nothing selected, not even the blank item.
    CBox_Tipo->setCurrentIndex(-1);
}

void TF_Digitalizacao::SelecionarTipo(int ordemTipo)
{
    // A type missing from the box also ends with no selection, since findData gives -1.
    CBox_Tipo->setCurrentIndex(ordemTipo < 0 ? -1 : CBox_Tipo->findData(ordemTipo));
}

void TF_Digitalizacao::MostrarEmEdicao(bool mostrar)
{
    PnlEmEdicao->setVisible(mostrar);
}

// --- patient and list ---------------------------------------------------------------

void TF_Digitalizacao::EdtCodPacienteChange()
{
    // The list is cleared on every keystroke before the lookup.
    FGrade->Limpar();
    const QString texto = EdtCodPaciente->text().trimmed();
    if (texto.isEmpty()) {
        FOrdemPaciente = -1;
        LblNomePaciente->clear();
        LblNomePaciente->setProperty("Tag", -1);
        return;
    }
    // Any non-empty code discards the entry in the form, including an unsaved picture.
    LimparEntrada();
    const TPacienteDigitalizacao p = FRegras.BuscarPaciente(texto);
    FOrdemPaciente = p.Ordem;
    LblNomePaciente->setText(p.Nome);
    LblNomePaciente->setProperty("Tag", p.Ordem);
    // FOrdemPaciente and the label keep what BuscarPaciente returned even when the code is
    // invalid; the list is not loaded.
    if (!p.CodigoValido) {
        Dialogos().Aviso(QStringLiteral("Código inválido!"));
        return;
    }
    if (FOrdemPaciente >= 0)
        Listar();
}

void TF_Digitalizacao::Listar()
{
    if (FOrdemPaciente < 0) {
        FGrade->Limpar();
        return;
    }
    try {
        TConsulta q = FRegras.Listar(FOrdemPaciente);
        // A failed query leaves an empty grid, then rethrows so Acao shows the error.
        FGrade->Preencher(q);
    } catch (const TErroBanco&) {
        FGrade->Limpar();
        throw;
    }
}

// A new, empty entry: no type, picture or observation; the next save inserts.
void TF_Digitalizacao::LimparEntrada()
{
    // Guards the observation clear so it does not mark the entry as edited; MostrarEmEdicao(false)
    // at the end hides the mark.
    FPreenchendo = true;
    SelecionarTipo(-1);
    MmObservacao->clear();
    FPreenchendo = false;
    FArea->Limpar();
    FPaginasExtras.clear();
    MostrarPaginasExtras();
    FOrdemDigitalizacao = -1;
    BtnGravar->setText(GravarNovo);
    PnlProfissionais->hide();
    MostrarEmEdicao(false);
}

// --- picture ------------------------------------------------------------------------

void TF_Digitalizacao::ImgNovaImageClick()
{
    if (FOrdemPaciente < 0) {
        Dialogos().Aviso(QStringLiteral("Informe o Paciente!"));
        EdtCodPaciente->setFocus();
        return;
    }
    const QString arquivo = EscolherArquivo ? EscolherArquivo() : QString();
    if (arquivo.isEmpty())
        return;   // the dialog was cancelled
    const ImagemDigitalizada::TLeitura r = ImagemDigitalizada::LerArquivo(arquivo);
    if (!r) {
        Dialogos().Aviso(r.Erro);
        return;
    }
    // A file gives one page, so extra scanned pages are dropped. FExtensao is kept for the save.
    FArea->DefinirImagem(r.Imagem);
    FPaginasExtras.clear();
    MostrarPaginasExtras();
    FExtensao = r.Extensao;
    MostrarEmEdicao(true);
    MmObservacao->setFocus();
}

TF_Digitalizar* TF_Digitalizacao::Digitalizar()
{
    // The scanner window is created once and reused. As a child of this window it goes away with
    // it.
    if (!FDigitalizar) {
        FDigitalizar = new TF_Digitalizar(this, BibliotecaScanner);
        FDigitalizar->setWindowModality(Qt::WindowModal);
        // Scanned pages arrive in ReceberPaginas through this signal.
        connect(FDigitalizar, &TF_Digitalizar::Digitalizado, this, &TF_Digitalizacao::ReceberPaginas);
    }
    return FDigitalizar;
}

void TF_Digitalizacao::ImgDigitalizarClick()
{
    TF_Digitalizar* d = Digitalizar();
    d->show();
    d->raise();
}

void TF_Digitalizacao::ReceberPaginas(const QList<QImage>& paginas)
{
    if (paginas.isEmpty())
        return;
    FArea->DefinirImagem(paginas.first());
    // The first page is shown and the rest are kept. Three pages leave two extras, and the label
    // reads "3 páginas".
    FPaginasExtras = paginas.mid(1);
    MostrarPaginasExtras();
    // A scanned page not yet saved would be lost on closing: ask then.
    MostrarEmEdicao(true);
    MmObservacao->setFocus();
}

void TF_Digitalizacao::MostrarPaginasExtras()
{
    // A single page shows no count.
    LblPaginas->setText(FPaginasExtras.isEmpty() ? QString()
                                                 : QStringLiteral("%1 páginas").arg(FPaginasExtras.size() + 1));
}

void TF_Digitalizacao::ImgGerarImagemClick()
{
    if (FArea->Vazia())
        return;
    // TrocarImagem keeps the current display mode, including a chosen size turned a quarter.
    FArea->TrocarImagem(ImagemDigitalizada::Girar(FArea->Imagem()));
    MostrarEmEdicao(true);
}

void TF_Digitalizacao::ImgVisualizarClick()
{
    // The viewer needs a saved entry; a new, unsaved picture cannot be opened.
    if (FOrdemDigitalizacao < 0) {
        Dialogos().Aviso(QStringLiteral("Abra um registro da lista para visualizar."));
        return;
    }
    auto* v = new TF_VisualizarImagem(FContexto, FOrdemDigitalizacao, MmObservacao->toPlainText(), this);
    v->setAttribute(Qt::WA_DeleteOnClose);
    // Captured so a viewer opened for an older entry does not reload the picture after the user
    // opened another one.
    const int ordem = FOrdemDigitalizacao;
    // A position saved in the viewer shows here when it closes.
    connect(v, &TF_VisualizarImagem::PosicaoSalva, this, [this, ordem] {
        if (FOrdemDigitalizacao != ordem)
            return;
        Acao([this, ordem] {
            // Reloads only the picture, and only if the entry still exists.
            if (const auto e = FRegras.Abrir(ordem))
                FArea->DefinirImagem(e->Imagem);
        });
    });
    v->open();
}

void TF_Digitalizacao::ImgNovaDigClick()
{
    if (FOrdemPaciente < 0) {
        Dialogos().Aviso(QStringLiteral("Informe o Paciente!"));
        EdtCodPaciente->setFocus();
        return;
    }
    LimparEntrada();
}

// --- type and professional --------------------------------------------------------------

void TF_Digitalizacao::CBox_TipoSelect()
{
    AbrirProfissionais(false);
}

void TF_Digitalizacao::AbrirProfissionais(bool trocar)
{
    // FTrocando decides what EscolherProfissional and Pular do: re-assign a listed entry, or set
    // the professional for the next save.
    FTrocando = trocar;
    TConsulta q = FRegras.Profissionais();
    FGradeProfissionais->Preencher(q);
    PnlProfissionais->show();
    // The first row is selected so Enter picks it at once.
    if (FGradeProfissionais->Linhas() > 0)
        DBGridProfissionais->selectRow(0);
    DBGridProfissionais->setFocus();
}

void TF_Digitalizacao::TrocarProfissional()
{
    const int linha = FGrade->LinhaAtual();
    if (linha < 0)
        return;
    // Only the professional of the highlighted entry changes: the form keeps the entry it
    // shows, and its next save writes that one.
    FOrdemTroca = FGrade->OrdemDaLinha(linha);
    AbrirProfissionais(true);
}

void TF_Digitalizacao::EscolherProfissional()
{
    const int linha = FGradeProfissionais->LinhaAtual();
    if (linha < 0)
        return;
    const int profissional = FGradeProfissionais->OrdemDaLinha(linha);
    PnlProfissionais->hide();
    if (FTrocando) {
        FTrocando = false;
        // Written to the database at once, without a save from the form.
        FRegras.TrocarProfissional(FOrdemTroca, profissional);
        // The entry in the form is the one re-assigned: its next save keeps the new one.
        if (FOrdemTroca == FOrdemDigitalizacao)
            FOrdemProfissional = profissional;
        // Reset and refreshed so the grid shows the new professional.
        FOrdemTroca = -1;
        Listar();
        return;
    }
    // Kept for the next save only; nothing is written yet.
    FOrdemProfissional = profissional;
    MmObservacao->setFocus();
}

void TF_Digitalizacao::Pular()
{
    PnlProfissionais->hide();
    if (FTrocando) {
        FTrocando = false;
        return;
    }
    // Skipping in normal mode saves the entry with no professional (-1). Skipping a swap changes
    // nothing.
    FOrdemProfissional = -1;
}

// --- save, open, delete --------------------------------------------------------------

void TF_Digitalizacao::BtnGravarClick()
{
    TDadosDigitalizacao d;
    // The caption decides: GravarNovo sends -1 so FRegras inserts, GravarEdicao updates
    // FOrdemDigitalizacao.
    d.Ordem = BtnGravar->text() == GravarEdicao ? FOrdemDigitalizacao : -1;
    d.Ordem_Paciente = FOrdemPaciente;
    d.Ordem_Tipo = OrdemTipo();
    d.Ordem_Medico = FOrdemProfissional;
    d.Observacao = MmObservacao->toPlainText();
    const TGravacaoDigitalizacao g = FRegras.Gravar(d, FArea->Imagem(), FExtensao, FPaginasExtras);
    if (!g) {
        Dialogos().Aviso(g.Mensagem);
        // Campo holds a widget's object name, e.g. CBox_Tipo, and focus goes there.
        if (QWidget* w = g.Campo.isEmpty() ? nullptr : findChild<QWidget*>(g.Campo))
            w->setFocus();
        if (g.Mensagem == u"Escolha uma imagem!")
            ImgNovaImageClick();
        return;
    }
    // The form goes on editing the first order returned; the extra pages are cleared, being part
    // of this save.
    FOrdemDigitalizacao = g.Ordens.first();
    FPaginasExtras.clear();
    MostrarPaginasExtras();
    MostrarEmEdicao(false);
    // From now on saving updates this entry instead of inserting another.
    BtnGravar->setText(GravarEdicao);
    Listar();
}

void TF_Digitalizacao::AbrirEntrada(int linha)
{
    if (linha < 0 || linha >= FGrade->Linhas())
        return;
    const int ordem = FGrade->OrdemDaLinha(linha);
    const auto e = FRegras.Abrir(ordem);
    if (!e) {
        Dialogos().Aviso(QStringLiteral("Registro não encontrado."));
        // The entry is gone, so the list is refreshed to drop it.
        Listar();
        return;
    }
    BtnGravar->setText(GravarEdicao);
    FOrdemDigitalizacao = e->Ordem;
    // Guarded so filling the observation does not mark the entry as edited.
    FPreenchendo = true;
    MmObservacao->setPlainText(e->Observacao);
    FPreenchendo = false;
    // Does not emit activated, so the professionals panel stays closed and FOrdemProfissional
    // comes from the entry.
    SelecionarTipo(e->Ordem_Tipo);
    FOrdemProfissional = e->Ordem_Medico;
    FPaginasExtras.clear();
    MostrarPaginasExtras();
    FArea->DefinirImagem(e->Imagem);
    PnlProfissionais->hide();
    MostrarEmEdicao(false);
    if (FContexto.Log)
        FContexto.Log->Registrar(FOrdemPaciente, TLogAcesso::Abrir, QStringLiteral("Digitalização"));
}

void TF_Digitalizacao::ImgExcluirRegistroClick()
{
    // Deletes the entry opened (or saved) last, never merely the highlighted row; the
    // question names it so nobody deletes a document by mistake.
    const auto pergunta = FOrdemDigitalizacao < 0 ? std::nullopt : FRegras.PerguntaExclusao(FOrdemDigitalizacao);
    if (!pergunta) {
        Dialogos().Aviso(QStringLiteral("Abra um registro da lista para excluir."));
        return;
    }
    if (!Dialogos().Pergunta(*pergunta, QStringLiteral("Atenção!")))
        return;
    // After deleting, the form returns to a new entry and the list is reloaded.
    FRegras.Excluir(FOrdemDigitalizacao);
    LimparEntrada();
    Listar();
}

// --- window -------------------------------------------------------------------------

bool TF_Digitalizacao::eventFilter(QObject* objeto, QEvent* evento)
{
    // Enter picks the highlighted professional and Escape skips; both are consumed so the grid
    // does not handle them.
    if (objeto == DBGridProfissionais && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            Acao([this] { EscolherProfissional(); });
            return true;
        }
        if (tecla == Qt::Key_Escape) {
            Pular();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void TF_Digitalizacao::closeEvent(QCloseEvent* e)
{
    // Closing is refused while a scan is running.
    if (FDigitalizar && FDigitalizar->Digitalizando()) {
        e->ignore();
        return;
    }
    // An unsaved picture or observation asks before closing.
    if (EmEdicao() && !Dialogos().Pergunta(QStringLiteral("Sair assim mesmo?"), QStringLiteral("Registro não salvo!"))) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}
