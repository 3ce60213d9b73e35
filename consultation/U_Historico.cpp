/*
 * Shows one patient's consultation history, scanned documents and prescriptions in a dialog. The
 * constructor builds the widgets and wires the signals, but loads nothing: the first showEvent
 * calls Carregar, which fills both grids and applies the opening mode. Choosing a consultation row
 * sets FConsulta and shows its record texts. Opening the prescription tab loads that
 * consultation's prescriptions. FPrescricao is shared by every prescription action: -1 means none
 * selected, 0 a new unsaved one, and a positive value the Ordem of a stored one.
 */
#include "U_Historico.h"

#include "U_PreConsulta.h"
#include "app/uLogAcesso.h"
#include "U_ReceitaAssinada.h"
#include "app/uParametrosSql.h"
#include "app/u_Principal.h"
#include "platform/db/uErroBanco.h"
#include "platform/rtf/uRtf.h"
#include "platform/ui/uDialogos.h"
#include "reports/U_BarraTextoRico.h"
#include "scanning/U_VisualizarImagem.h"
#include "scanning/uDigitalizacao.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Creates a text-only tool button owned by pai, with the given object name and tooltip.
QToolButton* Botao(QWidget* pai, const QString& nome, const QString& texto, const QString& dica)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// Read-only grid with one selectable row at a time; the column count comes from titulos, and the
// last column stretches to fill the width.
QTableWidget* Grade(QWidget* pai, const QString& nome, const QStringList& titulos)
{
    auto* g = new QTableWidget(0, int(titulos.size()), pai);
    g->setObjectName(nome);
    g->setHorizontalHeaderLabels(titulos);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Puts one item per value into an existing row; callers size the grid with setRowCount first.
void Linha(QTableWidget* g, int linha, const QStringList& valores)
{
    for (int c = 0; c < valores.size(); ++c)
        g->setItem(linha, c, new QTableWidgetItem(valores.at(c)));
}

// The gray background marks read-only text editors; Editavel switches the prescription editor
// between gray and white.
const QString Cinza = QStringLiteral("QTextEdit { background: #F5F5F5; }");
const QString Branco = QStringLiteral("QTextEdit { background: white; }");

} // namespace

TF_Historico::TF_Historico(TContexto contexto, int paciente, int modo, const QString& cliente, QWidget* parent)
    : QDialog(parent), FContexto(contexto), FHistorico(contexto.Conexao), FRegrasPrescricao(contexto.Conexao),
      FPaciente(paciente), FModo(modo)
{
    setObjectName(QStringLiteral("TF_Historico"));
    setWindowTitle(QStringLiteral("Historico de Paciente"));
    // Closing only hides the dialog, so the caller's object and its accessors stay valid
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Both viewers run modally over this dialog; they are replaceable members, and each caller
    // checks for an empty function first.
    AbrirImagem = [this](int ordem, const QString& observacao) {
        TF_VisualizarImagem v(FContexto, ordem, observacao, this);
        v.exec();
    };
    AbrirPreConsulta = [this](int consulta, int formulario) {
        TF_PreConsulta janela(FContexto, 0, consulta, formulario, this);
        janela.exec();
    };

    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    auto* titulo = new QLabel(QStringLiteral("CLIENTE"), this);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    topo->addWidget(titulo);
    LblCliente = new QLabel(cliente, this);
    LblCliente->setObjectName(QStringLiteral("LblCliente"));
    topo->addWidget(LblCliente, 1);
    raiz->addLayout(topo);

    auto* divisor = new QSplitter(Qt::Horizontal, this);
    auto* esquerda = new QWidget(divisor);
    auto* ve = new QVBoxLayout(esquerda);
    ve->setContentsMargins(0, 0, 0, 0);
    ve->addWidget(new QLabel(QStringLiteral("Histórico de Consultas"), esquerda));
    DBGridConsultas = Grade(esquerda, QStringLiteral("DBGridConsultas"),
                            {QStringLiteral("Data"), QStringLiteral("Prioridade"), QStringLiteral("Retorno"),
                             QStringLiteral("Profissional"), QStringLiteral("Especialidade")});
    ve->addWidget(DBGridConsultas, 3);
    ve->addWidget(new QLabel(QStringLiteral("Digitalizações"), esquerda));
    DBGridDigitalizacoes = Grade(esquerda, QStringLiteral("DBGridDigitalizacoes"),
                                 {QStringLiteral("Data"), QStringLiteral("Tipo"), QStringLiteral("Profissional"),
                                  QStringLiteral("Especialidade")});
    ve->addWidget(DBGridDigitalizacoes, 2);
    divisor->addWidget(esquerda);

    PnlFicha = new QWidget(divisor);
    PnlFicha->setObjectName(QStringLiteral("PnlFicha"));
    auto* vf = new QVBoxLayout(PnlFicha);
    vf->setContentsMargins(0, 0, 0, 0);
    auto* cab = new QHBoxLayout;
    ImgPreConsulta = Botao(PnlFicha, QStringLiteral("ImgPreConsulta"), QStringLiteral("Pré-Consulta"), QStringLiteral("Visualizar"));
    cab->addWidget(ImgPreConsulta);
    MmObservacao = new QPlainTextEdit(PnlFicha);
    MmObservacao->setObjectName(QStringLiteral("MmObservacao"));
    MmObservacao->setReadOnly(true);
    MmObservacao->setMaximumHeight(48);
    MmObservacao->setPlaceholderText(QStringLiteral("Observação"));
    cab->addWidget(MmObservacao, 1);
    vf->addLayout(cab);
    PgCtrlFicha = new QTabWidget(PnlFicha);
    PgCtrlFicha->setObjectName(QStringLiteral("PgCtrlFicha"));
    PgCtrlFicha->addTab(MontarFicha(), QStringLiteral("Ficha Ambularial"));
    TabPrescricao = MontarPrescricao();
    PgCtrlFicha->addTab(TabPrescricao, QStringLiteral("Receita / Prescrição"));
    vf->addWidget(PgCtrlFicha, 1);
    divisor->addWidget(PnlFicha);
    // Splits extra width 2:3 between the lists and the record panel.
    divisor->setStretchFactor(0, 2);
    divisor->setStretchFactor(1, 3);
    // Wide enough at 1366 px for the five columns of the consultations.
    divisor->setSizes({560, 780});
    raiz->addWidget(divisor, 1);

    FStatus = new QLabel(this);
    FStatus->setObjectName(QStringLiteral("LblStatus"));
    raiz->addWidget(FStatus);

    // The reason of a cancellation, over the window's top.
    PnlMotivoCancelamento = new QFrame(this);
    PnlMotivoCancelamento->setObjectName(QStringLiteral("PnlMotivoCancelamento"));
    static_cast<QFrame*>(PnlMotivoCancelamento)->setFrameShape(QFrame::Box);
    PnlMotivoCancelamento->setAutoFillBackground(true);
    auto* vm = new QVBoxLayout(PnlMotivoCancelamento);
    auto* tm = new QHBoxLayout;
    auto* tt = new QLabel(QStringLiteral("MOTIVO DO CANCELAMENTO"), PnlMotivoCancelamento);
    tt->setStyleSheet(QStringLiteral("font-weight: bold;"));
    tm->addWidget(tt, 1);
    auto* fechar = Botao(PnlMotivoCancelamento, QStringLiteral("BtnFecharCancelamento"), QStringLiteral("X"), QString());
    tm->addWidget(fechar);
    vm->addLayout(tm);
    vm->addWidget(new QLabel(QStringLiteral("PREENCHIMENTO NÃO OBRIGATÓRIO"), PnlMotivoCancelamento));
    MmMotivoCancelamento = new QPlainTextEdit(PnlMotivoCancelamento);
    MmMotivoCancelamento->setObjectName(QStringLiteral("MmMotivoCancelamento"));
    // Routes key presses in the reason box through eventFilter, which handles F2 and Escape.
    MmMotivoCancelamento->installEventFilter(this);
    vm->addWidget(MmMotivoCancelamento);
    auto* confirmar = new QPushButton(QStringLiteral("CONFIRMAR ( F2 )"), PnlMotivoCancelamento);
    confirmar->setObjectName(QStringLiteral("BtnConfirmarCancelamento"));
    vm->addWidget(confirmar);
    PnlMotivoCancelamento->hide();
    // Upper case, at most 120 characters, as typed.
    connect(MmMotivoCancelamento, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = MmMotivoCancelamento->toPlainText();
        // Typing "a" gives "A", which differs from the text and is rewritten; a 130-character
        // paste is cut to TPrescricoes::MaxMotivo.
        const QString u = t.toUpper().left(TPrescricoes::MaxMotivo);
        if (u != t) {
            // Blocks textChanged so the rewrite does not re-enter this handler; setPlainText
            // resets the caret, hence the move to the end.
            const QSignalBlocker b(MmMotivoCancelamento);
            MmMotivoCancelamento->setPlainText(u);
            MmMotivoCancelamento->moveCursor(QTextCursor::End);
        }
    });
    connect(confirmar, &QPushButton::clicked, this, &TF_Historico::ConfirmarCancelamento);
    connect(fechar, &QToolButton::clicked, this, &TF_Historico::FecharCancelamento);

    // The first argument of currentCellChanged is the new row, which becomes the selected
    // consultation.
    connect(DBGridConsultas, &QTableWidget::currentCellChanged, this, [this](int linha) { SelecionarConsulta(linha); });
    // A single click on any cell opens that row's document.
    connect(DBGridDigitalizacoes, &QTableWidget::cellClicked, this, [this](int linha) { AbrirDigitalizacao(linha); });
    connect(ImgPreConsulta, &QToolButton::clicked, this, &TF_Historico::VisualizarPreConsulta);
    // The prescriptions are reloaded each time their tab is entered, so they always match the
    // current consultation.
    connect(PgCtrlFicha, &QTabWidget::currentChanged, this, [this](int i) {
        if (PgCtrlFicha->widget(i) == TabPrescricao)
            MostrarPrescricoes();
        else
            ListPrescricoes->clear();   // the record page closes the prescription list
    });

    // The record panel stays hidden until a consultation is selected.
    PnlFicha->hide();
    // Falls back to a 1366x768 area when no primary screen is reported.
    const QRect tela = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 1366, 768);
    // The window is inset 20 px from the left, at most 1300 px wide, and 25 px shorter than the
    // available height.
    setGeometry(tela.x() + 20, tela.y(), qMin(1300, tela.width() - 40), tela.height() - 25);
}

// Builds the record tab with two read-only rich editors. Each has Copy, Paste and Select All
// buttons. The lambda captures w and v by reference, which is valid only during this call; the
// connections capture each editor pointer by value.
QWidget* TF_Historico::MontarFicha()
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    auto editor = [&](const QString& nome, const QString& titulo, const QString& sufixo) {
        auto* h = new QHBoxLayout;
        auto* t = new QLabel(titulo, w);
        t->setStyleSheet(QStringLiteral("font-weight: bold;"));
        h->addWidget(t, 1);
        auto* ed = new QTextEdit(w);
        ed->setObjectName(nome);
        ed->setReadOnly(true);
        ed->setStyleSheet(Cinza);
        // The suffix keeps object names distinct per editor, e.g. "ImgCopiaQueixas" and
        // "ImgCopiaConduta".
        auto* copiar = Botao(w, QStringLiteral("ImgCopia") + sufixo, QStringLiteral("Copiar"), QStringLiteral("Copiar"));
        auto* colar = Botao(w, QStringLiteral("ImgColar") + sufixo, QStringLiteral("Colar"), QStringLiteral("Colar"));
        auto* tudo = Botao(w, QStringLiteral("ImgSelecionarTudo") + sufixo, QStringLiteral("Selecionar Tudo"),
                           QStringLiteral("Selecionar Tudo"));
        // A past record is read-only: there is nothing to paste into.
        colar->setEnabled(false);
        h->addWidget(copiar);
        h->addWidget(colar);
        h->addWidget(tudo);
        v->addLayout(h);
        v->addWidget(ed, 1);
        connect(copiar, &QToolButton::clicked, this, [this, ed] {
            ed->copy();
            // Copying reports in the status label; Select All does not.
            DefinirStatus(QStringLiteral("Texto copiado"));
        });
        connect(tudo, &QToolButton::clicked, this, [ed] { ed->selectAll(); });
        return ed;
    };
    RichQueixasExame = editor(QStringLiteral("RichQueixasExame"), QStringLiteral("QUEIXAS - EXAME FÍSICO - CONTROLE"),
                              QStringLiteral("Queixas"));
    RichConduta = editor(QStringLiteral("RichConduta"), QStringLiteral("CONDUTA"), QStringLiteral("Conduta"));
    return w;
}

// Builds the prescription tab: a code list, the formatting toolbar, the editor and a print footer.
// It leaves everything in view mode with the cancel button, cancelled label and print footer
// hidden until a prescription is selected.
QWidget* TF_Historico::MontarPrescricao()
{
    auto* w = new QWidget;
    auto* raiz = new QHBoxLayout(w);
    auto* esquerda = new QVBoxLayout;
    ListPrescricoes = new QListWidget(w);
    ListPrescricoes->setObjectName(QStringLiteral("ListPrescricoes"));
    ListPrescricoes->setMaximumWidth(90);
    esquerda->addWidget(new QLabel(QStringLiteral("Código"), w));
    esquerda->addWidget(ListPrescricoes, 1);
    raiz->addLayout(esquerda);

    auto* centro = new QVBoxLayout;
    auto* botoes = new QHBoxLayout;
    ImgNovaPrescricao = Botao(w, QStringLiteral("ImgNovaPrescricao"), QStringLiteral("Nova"), QStringLiteral("Nova Prescrição"));
    ImgGravaPrescricao = Botao(w, QStringLiteral("ImgGravaPrescricao"), QStringLiteral("Gravar"), QStringLiteral("Gravar Prescrição"));
    ImgCancelarPrescricao = Botao(w, QStringLiteral("ImgCancelarPrescricao"), QStringLiteral("Cancelar Edição"),
                                  QStringLiteral("Cancelar Edição"));
    ImgCancelarReceita = Botao(w, QStringLiteral("ImgCancelarReceita"), QStringLiteral("Cancelar"),
                               QStringLiteral("Cancelar Receita / Prescrição"));
    LblCancelada = new QLabel(QStringLiteral("CANCELADA"), w);
    LblCancelada->setObjectName(QStringLiteral("LblCancelada"));
    LblCancelada->setStyleSheet(QStringLiteral("color: white; background: #C62828; font-weight: bold; padding: 2px 6px;"));
    LblRegistroSelecionado1 = new QLabel(w);
    LblRegistroSelecionado1->setObjectName(QStringLiteral("LblRegistroSelecionado1"));
    LblRegistroSelecionado2 = new QLabel(w);
    LblRegistroSelecionado2->setObjectName(QStringLiteral("LblRegistroSelecionado2"));
    for (QWidget* b : std::initializer_list<QWidget*>{ImgNovaPrescricao, ImgGravaPrescricao, ImgCancelarPrescricao,
                                                      ImgCancelarReceita, LblCancelada})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(new QLabel(QStringLiteral("Registro Selecionado:"), w));
    botoes->addWidget(LblRegistroSelecionado1);
    centro->addLayout(botoes);
    BarraFormatacao = new TBarraTextoRico(w);
    BarraFormatacao->setObjectName(QStringLiteral("BarraFormatacao"));
    centro->addWidget(BarraFormatacao);
    RichAreaPrescricao = new QTextEdit(w);
    RichAreaPrescricao->setObjectName(QStringLiteral("RichAreaPrescricao"));
    // Hands the prescription editor to the toolbar; Editavel later enables or disables that
    // toolbar along with the editor.
    BarraFormatacao->Editar(RichAreaPrescricao);
    centro->addWidget(RichAreaPrescricao, 1);

    PnlImpressao = new QWidget(w);
    PnlImpressao->setObjectName(QStringLiteral("PnlImpressao"));
    auto* rodape = new QHBoxLayout(PnlImpressao);
    rodape->setContentsMargins(0, 0, 0, 0);
    RbImprimirTodos = new QRadioButton(QStringLiteral("Imprimir Todos"), PnlImpressao);
    RbImprimirTodos->setObjectName(QStringLiteral("RbImprimirTodos"));
    RbImprimirTodos->setChecked(true);
    RbImprimirSelecionado = new QRadioButton(QStringLiteral("Imprimir Selecionado"), PnlImpressao);
    RbImprimirSelecionado->setObjectName(QStringLiteral("RbImprimirSelecionado"));
    PnlBtnImpressao1 = new QPushButton(QStringLiteral("Impressão"), PnlImpressao);
    PnlBtnImpressao1->setObjectName(QStringLiteral("PnlBtnImpressao1"));
    PnlBtnImpressao2 = new QPushButton(QStringLiteral("Impressão Sem Data"), PnlImpressao);
    PnlBtnImpressao2->setObjectName(QStringLiteral("PnlBtnImpressao2"));
    rodape->addWidget(RbImprimirTodos);
    rodape->addWidget(RbImprimirSelecionado);
    rodape->addStretch();
    rodape->addWidget(LblRegistroSelecionado2);
    rodape->addWidget(PnlBtnImpressao1);
    rodape->addWidget(PnlBtnImpressao2);
    PnlBtnReceitaAssinada = new QPushButton(QStringLiteral("Receita Assinada"), PnlImpressao);
    PnlBtnReceitaAssinada->setObjectName(QStringLiteral("PnlBtnReceitaAssinada"));
    rodape->addWidget(PnlBtnReceitaAssinada);
    centro->addWidget(PnlImpressao);
    raiz->addLayout(centro, 1);

    // Changing the row shows that prescription, and double-clicking it enters edit mode.
    connect(ListPrescricoes, &QListWidget::currentRowChanged, this, &TF_Historico::SelecionarPrescricao);
    connect(ListPrescricoes, &QListWidget::itemDoubleClicked, this, &TF_Historico::EditarPrescricao);
    connect(ImgNovaPrescricao, &QToolButton::clicked, this, &TF_Historico::NovaPrescricao);
    // The lambda discards GravarPrescricao's bool result, which a button click cannot use.
    connect(ImgGravaPrescricao, &QToolButton::clicked, this, [this] { GravarPrescricao(); });
    connect(ImgCancelarPrescricao, &QToolButton::clicked, this, &TF_Historico::CancelarEdicao);
    connect(ImgCancelarReceita, &QToolButton::clicked, this, &TF_Historico::AbrirCancelamento);
    connect(PnlBtnImpressao1, &QPushButton::clicked, this, [this] { Imprimir(true); });
    connect(PnlBtnImpressao2, &QPushButton::clicked, this, [this] { Imprimir(false); });
    connect(PnlBtnReceitaAssinada, &QPushButton::clicked, this, &TF_Historico::ReceitaAssinada);
    // Starts in view mode: the editor is read-only and gray, and only Nova is visible.
    Editavel(false);
    LblCancelada->hide();
    ImgCancelarReceita->hide();
    PnlImpressao->hide();
    return w;
}

void TF_Historico::showEvent(QShowEvent* e)
{
    // Carregar runs only on the first show, so hiding and showing the dialog again does not
    // re-read the database.
    QDialog::showEvent(e);
    if (!FCarregado)
        Carregar();
}

void TF_Historico::Carregar()
{
    // Set before loading, so a load that throws is not retried on the next show.
    FCarregado = true;
    try {
        FConsultas = FHistorico.Consultas(FPaciente);
        TDigitalizacoes digitalizacoes(FContexto.Conexao, FContexto.Sessao);
        // Read before the list: one open result at a time on the connection.
        const QHash<int, QString> especialidades = FHistorico.Especialidades();
        TConsulta docs = digitalizacoes.Listar(FPaciente);
        FDigitalizacoes.clear();
        QList<QStringList> linhasDocs;
        // Each document's Ordem and Observacao are kept at the same index as its grid row, which
        // AbrirDigitalizacao relies on.
        while (docs.Proximo()) {
            FDigitalizacoes << qMakePair(docs.Inteiro(QStringLiteral("Ordem")), docs.Texto(QStringLiteral("Observacao")));
            linhasDocs << QStringList{docs.DataHora(QStringLiteral("Data_Cadastro")).toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                                      docs.Texto(QStringLiteral("Tipo")), docs.Texto(QStringLiteral("Profissional")),
                                      especialidades.value(docs.Inteiro(QStringLiteral("Ordem_Medico")))};
        }
        {
            // Blocks currentCellChanged while rows are rebuilt, so SelecionarConsulta does not
            // fire for intermediate rows.
            const QSignalBlocker b(DBGridConsultas);
            DBGridConsultas->setRowCount(int(FConsultas.size()));
            for (int i = 0; i < FConsultas.size(); ++i) {
                const TConsultaHistorico& c = FConsultas.at(i);
                Linha(DBGridConsultas, i, {c.Data.toString(QStringLiteral("dd/MM/yyyy")), c.Prioridade, c.Retorno,
                                           c.Profissional, c.Especialidade});
            }
        }
        DBGridDigitalizacoes->setRowCount(int(linhasDocs.size()));
        for (int i = 0; i < linhasDocs.size(); ++i)
            Linha(DBGridDigitalizacoes, i, linhasDocs.at(i));
    } catch (const TErroBanco& e) {
        Erro(e.Mensagem());
        return;
    }
    // In history mode, selecting cell (0,0) fires currentCellChanged and so SelecionarConsulta(0).
    // In scans mode the first document opens directly. ModoNenhum does neither.
    if (FModo == ModoHistorico && !FConsultas.isEmpty())
        DBGridConsultas->setCurrentCell(0, 0);
    else if (FModo == ModoDigitalizacoes && !FDigitalizacoes.isEmpty())
        AbrirDigitalizacao(0);
}

void TF_Historico::SelecionarConsulta(int linha)
{
    // An out-of-range row, such as -1 when the grid loses its current cell, changes nothing.
    if (linha < 0 || linha >= FConsultas.size())
        return;
    const TConsultaHistorico& c = FConsultas.at(linha);
    ImgCancelarReceita->hide();
    PnlImpressao->hide();
    PnlFicha->show();
    PnlFicha->setEnabled(true);
    FConsulta = c.Ordem;
    // With no prescription selected, the prescription tab starts on its first row.
    FPrescricao = -1;
    RichQueixasExame->clear();
    RichConduta->clear();
    // An empty stored text is skipped, leaving the editor cleared.
    if (!c.Queixas_Paciente.isEmpty())
        TRtf::Ler(c.Queixas_Paciente, RichQueixasExame->document());
    if (!c.Conduta_Medica.isEmpty())
        TRtf::Ler(c.Conduta_Medica, RichConduta->document());
    // An Ordem_PreConsulta of -1 means the consultation has no pre-consultation, so the button is
    // hidden.
    ImgPreConsulta->setVisible(c.Ordem_PreConsulta != -1);
    MmObservacao->setPlainText(c.Observacao);
    // Switching to tab 0 fires currentChanged, which clears the list. When already on tab 0 the
    // list is cleared here, so the previous consultation's prescriptions never remain.
    if (PgCtrlFicha->currentIndex() != 0)
        PgCtrlFicha->setCurrentIndex(0);
    else
        ListPrescricoes->clear();
    // Each viewed consultation is logged with its Ordem.
    if (FContexto.Log)
        FContexto.Log->Registrar(FPaciente, TLogAcesso::Abrir, QStringLiteral("Histórico"), c.Ordem);
}

void TF_Historico::AbrirDigitalizacao(int linha)
{
    // Ignores rows outside the stored documents and an unset viewer; nothing is logged in that
    // case.
    if (linha < 0 || linha >= FDigitalizacoes.size() || !AbrirImagem)
        return;
    // A scanned document is part of the patient's record: its opening is logged as the
    // scanning screen logs it (the consultation screen's "Digitalizações" comes here too).
    if (FContexto.Log)
        FContexto.Log->Registrar(FPaciente, TLogAcesso::Abrir, QStringLiteral("Digitalizações"));
    AbrirImagem(FDigitalizacoes.at(linha).first, FDigitalizacoes.at(linha).second);
}

void TF_Historico::VisualizarPreConsulta()
{
    // Follows the consultation grid's current row, not a row passed in.
    const int linha = DBGridConsultas->currentRow();
    if (linha < 0 || linha >= FConsultas.size() || FConsultas.at(linha).Ordem_PreConsulta == -1 || !AbrirPreConsulta)
        return;
    AbrirPreConsulta(FConsultas.at(linha).Ordem, FConsultas.at(linha).Ordem_PreConsulta);
}

// --- prescriptions --------------------------------------------------------------------

void TF_Historico::Editavel(bool sim)
{
    // In edit mode Nova is hidden and Gravar and Cancelar Edição shown; view mode is the reverse.
    // The editor gets focus only on entering edit mode.
    BarraFormatacao->setEnabled(sim);
    RichAreaPrescricao->setReadOnly(!sim);
    RichAreaPrescricao->setStyleSheet(sim ? Branco : Cinza);
    ImgNovaPrescricao->setVisible(!sim);
    ImgGravaPrescricao->setVisible(sim);
    ImgCancelarPrescricao->setVisible(sim);
    if (sim)
        RichAreaPrescricao->setFocus();
}

// Reloads the prescriptions of FConsulta from the database, or an empty list when no consultation
// is selected. It re-selects the row whose Ordem equals FPrescricao, or row 0 when none matches.
// After a new prescription is saved with Numero 57, for example, the row with Ordem 57 is
// selected.
void TF_Historico::MostrarPrescricoes()
{
    ImgCancelarReceita->hide();
    Editavel(false);
    RichAreaPrescricao->clear();
    try {
        FPrescricoes = FConsulta > 0 ? FRegrasPrescricao.Listar(FConsulta) : QList<TPrescricao>();
    } catch (const TErroBanco& e) {
        Erro(e.Mensagem());
        // On a database error the list is shown empty rather than stale.
        FPrescricoes.clear();
    }
    {
        // Blocks currentRowChanged so adding items does not select each one in turn.
        const QSignalBlocker b(ListPrescricoes);
        ListPrescricoes->clear();
        for (const TPrescricao& p : FPrescricoes)
            ListPrescricoes->addItem(QString::number(p.Codigo));
    }
    if (!FPrescricoes.isEmpty()) {
        int linha = 0;
        for (int i = 0; i < FPrescricoes.size(); ++i)
            if (FPrescricoes.at(i).Ordem == FPrescricao)
                linha = i;
        const QSignalBlocker b(ListPrescricoes);
        // The signal is blocked and SelecionarPrescricao is called directly, so selection runs
        // exactly once even when the row index is unchanged and Qt would emit nothing.
        ListPrescricoes->setCurrentRow(linha);
        SelecionarPrescricao(linha);
    } else {
        // With no prescriptions, the selection and both record labels are cleared.
        FPrescricao = -1;
        LblCancelada->hide();
        PnlImpressao->hide();
        LblRegistroSelecionado1->clear();
        LblRegistroSelecionado2->clear();
    }
}

void TF_Historico::SelecionarPrescricao(int linha)
{
    // Rows outside the loaded list are ignored.
    if (linha < 0 || linha >= FPrescricoes.size())
        return;
    const TPrescricao& p = FPrescricoes.at(linha);
    LblCancelada->hide();
    Editavel(false);
    FPrescricao = p.Ordem;
    LblRegistroSelecionado1->setText(QString::number(p.Codigo));
    LblRegistroSelecionado2->setText(QString::number(p.Codigo));
    RichAreaPrescricao->clear();
    if (!p.Prescricao.isEmpty())
        TRtf::Ler(p.Prescricao, RichAreaPrescricao->document());
    // A cancelled prescription shows the red label with its reason as tooltip and offers neither
    // printing nor cancelling. Any other prescription offers both.
    if (p.Cancelada()) {
        PnlImpressao->hide();
        ImgCancelarReceita->hide();
        LblCancelada->setToolTip(QStringLiteral("Motivo: ") + p.MotivoCancelamento);
        LblCancelada->show();
    } else {
        PnlImpressao->show();
        ImgCancelarReceita->show();
    }
}

void TF_Historico::EditarPrescricao()
{
    // Only a stored prescription (Ordem > 0) can enter edit mode; for none or a new one this does
    // nothing.
    if (FPrescricao <= 0)
        return;
    PnlImpressao->hide();
    ImgCancelarReceita->hide();
    Editavel(true);
}

void TF_Historico::NovaPrescricao()
{
    if (FConsulta <= 0)
        return;
    // 0 marks a new unsaved prescription; GravarPrescricao inserts when FPrescricao is not
    // positive.
    FPrescricao = 0;
    LblCancelada->hide();
    PnlImpressao->hide();
    ImgCancelarReceita->hide();
    LblRegistroSelecionado1->clear();
    LblRegistroSelecionado2->clear();
    RichAreaPrescricao->clear();
    Editavel(true);
}

void TF_Historico::CancelarEdicao()
{
    Editavel(false);
    // A discarded new prescription goes back to -1, so the reload selects row 0. An existing one
    // stays selected and its stored text replaces the edited text.
    if (FPrescricao == 0)
        FPrescricao = -1;
    MostrarPrescricoes();
}

bool TF_Historico::GravarPrescricao()
{
    // Text that is empty or whitespace only is rejected before anything is written.
    if (RichAreaPrescricao->toPlainText().trimmed().isEmpty()) {
        Dialogos().Aviso(QStringLiteral("Prescrição vazia !"));
        RichAreaPrescricao->setFocus();
        return false;
    }
    const QByteArray rtf = TRtf::Escrever(RichAreaPrescricao->document());
    try {
        // A positive FPrescricao updates that prescription; otherwise a new one is inserted under
        // FConsulta with an empty third argument.
        const TResultadoConsulta r = FPrescricao > 0 ? FRegrasPrescricao.Atualizar(FPrescricao, rtf)
                                                     : FRegrasPrescricao.Inserir(FConsulta, rtf, QString());
        // A result with Feito false is reported as a lost connection and edit mode stays on.
        if (!r.Feito) {
            Erro(QStringLiteral("Sem conexão com o banco de dados."));
            return false;
        }
        // The returned number becomes FPrescricao, so the reload below selects the saved row.
        FPrescricao = r.Numero;
    } catch (const TErroBanco& e) {
        Erro(e.Mensagem());
        return false;
    }
    Editavel(false);
    MostrarPrescricoes();
    return true;
}

void TF_Historico::AbrirCancelamento()
{
    // Only a stored prescription can be cancelled.
    if (FPrescricao <= 0)
        return;
    MmMotivoCancelamento->clear();
    // Centers the 500x220 panel at the dialog's top: in a 1300 px wide dialog it starts at x =
    // 400. raise puts it above the other widgets.
    PnlMotivoCancelamento->setGeometry(width() / 2 - 250, 0, 500, 220);
    PnlMotivoCancelamento->show();
    PnlMotivoCancelamento->raise();
    MmMotivoCancelamento->setFocus();
}

void TF_Historico::ConfirmarCancelamento()
{
    const QString motivo = MmMotivoCancelamento->toPlainText().trimmed();
    // An empty or whitespace-only reason does nothing, and the panel stays open.
    if (motivo.isEmpty())
        return;
    try {
        const TResultadoConsulta r =
            FRegrasPrescricao.Cancelar(FPrescricao, motivo, FContexto.Sessao.FOrdem_Usuario.toInt());
        // If Cancelar reports failure, the panel stays open and nothing is reloaded.
        if (!r.Feito)
            return;
    } catch (const TErroBanco& e) {
        Erro(e.Mensagem());
        return;
    }
    // The reload shows the prescription as cancelled, with its label and reason.
    PnlMotivoCancelamento->hide();
    MostrarPrescricoes();
}

void TF_Historico::FecharCancelamento()
{
    PnlMotivoCancelamento->hide();
}

void TF_Historico::Imprimir(bool comData)
{
    ImprimirPrescricoes(FContexto, FConsulta, FPrescricao, RbImprimirTodos->isChecked(), comData);
}

TF_Historico::~TF_Historico()
{
    // Overwrites any kept certificate password bytes before the buffer is released.
    FSenhaCertificado.fill('\0');
}

void TF_Historico::ReceitaAssinada()
{
    // Passes the same all-or-selected choice as printing, plus the question about keeping the
    // certificate password; FSenhaCertificado is the buffer the destructor wipes.
    AssinarReceita(FContexto, FConsulta, FPrescricao, RbImprimirTodos->isChecked(), FSenhaCertificado,
                   QStringLiteral("Guardar a senha do certificado enquanto o histórico estiver aberto?"));
}

bool TF_Historico::eventFilter(QObject* objeto, QEvent* evento)
{
    // Only key presses in the reason box are handled here; everything else goes to QDialog.
    if (objeto == MmMotivoCancelamento && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_F2) {
            ConfirmarCancelamento();
            return true;
        }
        if (tecla == Qt::Key_Escape) {
            // Consuming Escape here closes only the reason panel; without it, the key would reach
            // the dialog and close the whole window.
            FecharCancelamento();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

QString TF_Historico::Status() const
{
    // Returns the last text set by DefinirStatus.
    return FStatus->text();
}

void TF_Historico::DefinirStatus(const QString& texto)
{
    FStatus->setText(texto);
}

void TF_Historico::Erro(const QString& mensagem)
{
    // Every database and save error is shown prefixed with "Erro: ".
    Dialogos().Erro(QStringLiteral("Erro: ") + mensagem);
}
