/*
 * Builds the bank account register screen: a search grid over accounts and an edit tab whose
 * fields EditarRegistro loads from a grid row, Novo clears and Gravar sends to FContas. Bank and
 * holder are kept by key, not by typed code: each key sits in the "Tag" property of its name
 * label, with -1 meaning none chosen. That key is set by a code lookup when a code field is left,
 * or read from the grid row; a picker window can also be opened, given the code field and label as
 * its destination. FOrdem holds the key of the record being edited, -1 for a new one, and takes
 * the saved key after each successful Gravar.
 */
#include "U_Contas_Bancarias.h"
#include "platform/ui/uEdicao.h"

#include "finance/U_Bancos.h"
#include "finance/U_Fornecedor.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>

namespace {
// Text shown in the type combo; Gravar stores Corrente as "CC" and anything else as "CP", and
// EditarRegistro maps only "CC" back to Corrente.
const QString Corrente = QStringLiteral("Corrente");
const QString Poupanca = QStringLiteral("Poupança");
} // namespace

TF_Contas_Bancarias::TF_Contas_Bancarias(TContexto contexto, QWidget* parent)
    : TF_Padrao(contexto, QStringLiteral("Contas Bancárias"), parent)
    , FContas(contexto.Conexao, contexto.Sessao)
    , FBancos(contexto.Conexao, contexto.Sessao)
    , FFornecedores(contexto.Conexao, contexto.Sessao)
{
    setObjectName(QStringLiteral("TF_Contas_Bancarias"));
    setWindowTitle(QStringLiteral("Contas Bancárias"));
    using T = TColunaGrade::TTipo;
    // The order of this list matters: the column indices hidden just below count from zero in it.
    Grade->DefinirColunas({{QStringLiteral("Ordem"), QStringLiteral("Ordem"), T::Inteiro},
                           {QStringLiteral("Codigo"), QStringLiteral("Código"), T::Inteiro, 60},
                           {QStringLiteral("Nome"), QStringLiteral("Nome"), T::Texto, 220},
                           {QStringLiteral("NumConta"), QStringLiteral("Conta"), T::Inteiro},
                           {QStringLiteral("Conta_DV"), QStringLiteral("DV Conta"), T::Inteiro},
                           {QStringLiteral("NumAgencia"), QStringLiteral("Agência"), T::Inteiro, 0, 4},
                           {QStringLiteral("Agencia_DV"), QStringLiteral("DV Agência"), T::Inteiro},
                           {QStringLiteral("Gerente"), QStringLiteral("Gerente"), T::Texto},
                           {QStringLiteral("Telefone"), QStringLiteral("Telefone"), T::Texto},
                           {QStringLiteral("Tipo_Conta"), QStringLiteral("Tipo Conta"), T::Texto},
                           {QStringLiteral("Ordem_Usuario"), QStringLiteral("Ordem_Usuario"), T::Inteiro},
                           {QStringLiteral("Ordem_Banco"), QStringLiteral("Ordem_Banco"), T::Inteiro},
                           {QStringLiteral("Codigo_Banco"), QStringLiteral("Cód. Banco"), T::Inteiro},
                           {QStringLiteral("Nome_Banco"), QStringLiteral("Banco"), T::Texto, 180},
                           {QStringLiteral("Ordem_Fornecedor"), QStringLiteral("Ordem_Fornecedor"), T::Inteiro},
                           {QStringLiteral("Codigo_Fornecedor"), QStringLiteral("Cód. Fornecedor"), T::Inteiro},
                           {QStringLiteral("Nome_Fornecedor"), QStringLiteral("Fornecedor"), T::Texto, 180},
                           {QStringLiteral("Inativo"), QStringLiteral("Status"), T::Status, 60}});
    // Hides Ordem, Ordem_Usuario, Ordem_Banco and Ordem_Fornecedor (positions 0, 10, 11, 14), the
    // internal keys that EditarRegistro still reads by name.
    for (int coluna : {0, 10, 11, 14})
        DBGridPesquisa->setColumnHidden(coluna, true);
    Grade->PersistirLayout(ArquivoLayout(QStringLiteral("Contas_Bancarias")));
    // Must run before anything touches the edit fields, since they are only created there.
    MontarCadastro();
    // Enter in the search box moves focus to the grid only when it has rows, so an empty result
    // leaves the cursor in the search text.
    connect(edt_Pesquisar, &QLineEdit::returnPressed, this, [this] {
        if (Grade->Linhas() > 0)
            DBGridPesquisa->setFocus();
    });
    resize(900, 600);
}

void TF_Contas_Bancarias::MontarCadastro()
{
    // Every edit field is parented to the edit tab; a maximo of zero or less keeps Qt's default
    // length limit.
    auto edit = [this](const char* nome, int maximo) {
        auto* e = new QLineEdit(Tab_Cadastro);
        e->setObjectName(QString::fromLatin1(nome));
        if (maximo > 0)
            e->setMaxLength(maximo);
        return e;
    };
    auto botao = [this](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, Tab_Cadastro);
        b->setObjectName(QString::fromLatin1(nome));
        return b;
    };
    // Name labels start with Tag -1, the value meaning no bank or holder key has been chosen yet.
    auto rotulo = [this](const char* nome) {
        auto* l = new QLabel(Tab_Cadastro);
        l->setObjectName(QString::fromLatin1(nome));
        l->setProperty("Tag", -1);
        l->setMinimumWidth(220);
        l->setStyleSheet(QStringLiteral("font-weight: bold; color: #1b4f8a;"));
        return l;
    };

    edt_codigo = edit("edt_codigo", 9);
    // Nine digits at most, so the validator ceiling of 999999999 matches the length limit and the
    // value fits an int.
    edt_codigo->setValidator(new QIntValidator(0, 999999999, edt_codigo));
    edt_codigo->setMaximumWidth(120);
    edt_nome = edit("edt_nome", 50);
    ForcarMaiusculas(edt_nome);
    EdtCodBanco = edit("EdtCodBanco", 9);
    EdtCodBanco->setValidator(new QIntValidator(0, 999999999, EdtCodBanco));
    EdtCodBanco->setMaximumWidth(90);
    LblNomeBanco = rotulo("LblNomeBanco");
    BtnBuscarBanco = botao("BtnBuscarBanco", QStringLiteral("Buscar Banco"));
    BtnNovoBanco = botao("BtnNovoBanco", QStringLiteral("Novo Cadastro"));
    EdtCodFornecedor = edit("EdtCodFornecedor", 9);
    EdtCodFornecedor->setValidator(new QIntValidator(0, 999999999, EdtCodFornecedor));
    EdtCodFornecedor->setMaximumWidth(90);
    LblNomeFornecedor = rotulo("LblNomeFornecedor");
    BtnBuscarFornecedor = botao("BtnBuscarFornecedor", QStringLiteral("Buscar Fornecedor"));
    BtnNovoFornecedor = botao("BtnNovoFornecedor", QStringLiteral("Novo Cadastro"));
    // Numbers are checked on save, so a mistyped one gets a message, not a silent refusal.
    edt_num_conta = edit("edt_num_conta", 10);
    edt_conta_dv = edit("edt_conta_dv", 10);
    edt_num_agencia = edit("edt_num_agencia", 10);
    edt_agencia_dv = edit("edt_agencia_dv", 10);
    edt_gerente = edit("edt_gerente", 30);
    ForcarMaiusculas(edt_gerente);
    edt_telefone = edit("edt_telefone", 15);
    CBoxTipoConta = new QComboBox(Tab_Cadastro);
    CBoxTipoConta->setObjectName(QStringLiteral("CBoxTipoConta"));
    CBoxTipoConta->addItems({Corrente, Poupanca});

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Código"), edt_codigo);
    form->addRow(QStringLiteral("Nome"), edt_nome);
    // Bank and holder rows share one shape: code, search button, new button, then the name label
    // taking the spare width.
    auto linha = [&](QLineEdit* codigo, QLabel* nome, QPushButton* buscar, QPushButton* novo) {
        auto* h = new QHBoxLayout;
        h->addWidget(codigo);
        h->addWidget(buscar);
        h->addWidget(novo);
        h->addWidget(nome, 1);
        return h;
    };
    form->addRow(QStringLiteral("Banco"), linha(EdtCodBanco, LblNomeBanco, BtnBuscarBanco, BtnNovoBanco));
    form->addRow(QStringLiteral("Fornecedor"),
                 linha(EdtCodFornecedor, LblNomeFornecedor, BtnBuscarFornecedor, BtnNovoFornecedor));
    auto par = [&](QLineEdit* numero, const QString& dv, QLineEdit* digito) {
        auto* h = new QHBoxLayout;
        numero->setMaximumWidth(140);
        digito->setMaximumWidth(60);
        h->addWidget(numero);
        h->addWidget(new QLabel(dv, Tab_Cadastro));
        h->addWidget(digito);
        h->addStretch();
        return h;
    };
    form->addRow(QStringLiteral("Conta"), par(edt_num_conta, QStringLiteral("DV"), edt_conta_dv));
    form->addRow(QStringLiteral("Agência"), par(edt_num_agencia, QStringLiteral("DV"), edt_agencia_dv));
    form->addRow(QStringLiteral("Tipo Conta"), CBoxTipoConta);
    form->addRow(QStringLiteral("Gerente"), edt_gerente);
    form->addRow(QStringLiteral("Telefone"), edt_telefone);
    LayoutCadastro->addLayout(form);
    LayoutCadastro->addWidget(GpBoxStatus);
    LayoutCadastro->addStretch();

    MontarBotoesCadastro(QStringLiteral("Gravar Novo"));

    connect(BtnBuscarBanco, &QPushButton::clicked, this, [this] { BuscarBanco(); });
    connect(BtnNovoBanco, &QPushButton::clicked, this, [this] { NovoBanco(); });
    connect(BtnBuscarFornecedor, &QPushButton::clicked, this, [this] { BuscarFornecedor(); });
    connect(BtnNovoFornecedor, &QPushButton::clicked, this, [this] { NovoFornecedor(); });
    // Leaving a code field looks the code up, so typing a code is enough to choose a bank or
    // holder without opening a picker.
    connect(EdtCodBanco, &QLineEdit::editingFinished, this, [this] { Acao([this] { BuscarCodigoBanco(); }); });
    connect(EdtCodFornecedor, &QLineEdit::editingFinished, this,
            [this] { Acao([this] { BuscarCodigoFornecedor(); }); });
    // Lets eventFilter see key presses in the two code fields.
    EdtCodBanco->installEventFilter(this);
    EdtCodFornecedor->installEventFilter(this);
}

void TF_Contas_Bancarias::Pesquisar()
{
    TConsulta q = FContas.Pesquisar(edt_Pesquisar->text());
    Grade->Preencher(q);
}

void TF_Contas_Bancarias::Novo()
{
    PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
    BtnGravar->setText(QStringLiteral("Gravar Novo"));
    // -1 marks a new record for Gravar until the first save returns its key.
    FOrdem = -1;
    for (QLineEdit* e : {edt_nome, edt_gerente, edt_telefone, EdtCodBanco, EdtCodFornecedor, edt_num_conta,
                         edt_conta_dv, edt_num_agencia, edt_agencia_dv})
        e->clear();
    // Clearing the name text is not enough: the Tag key must also go back to -1 so no earlier
    // choice carries over.
    for (QLabel* l : {LblNomeBanco, LblNomeFornecedor}) {
        l->clear();
        l->setProperty("Tag", -1);
    }
    EsconderStatus();
    CBoxTipoConta->setCurrentText(Corrente);
    edt_codigo->setReadOnly(false);
    // If ProximoCodigo answers "-1", the form stays open with an empty code and focus is not moved
    // to the name.
    const QString codigo = FContas.ProximoCodigo();
    if (codigo == u"-1")
        return;
    edt_codigo->setText(codigo);
    edt_nome->setFocus();
}

void TF_Contas_Bancarias::EditarRegistro(int linha)
{
    // Negative or past-the-end row indexes are ignored and the form is left unchanged.
    if (linha < 0 || linha >= Grade->Linhas())
        return;
    auto texto = [&](const char* campo) { return Grade->Texto(linha, QString::fromLatin1(campo)); };
    BtnGravar->setText(QStringLiteral("Gravar Edição"));
    PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
    FOrdem = Grade->OrdemDaLinha(linha);
    edt_codigo->setText(texto("Codigo"));
    // The update finds the account by its key; its code stays as it is.
    edt_codigo->setReadOnly(true);
    edt_nome->setText(texto("Nome"));
    edt_gerente->setText(texto("Gerente"));
    edt_telefone->setText(texto("Telefone"));
    EdtCodBanco->setText(texto("Codigo_Banco"));
    LblNomeBanco->setText(texto("Nome_Banco"));
    // Keys come from the hidden columns; QString::toInt gives 0 for empty or non-numeric text, so
    // a row with no bank yields key 0, not -1.
    LblNomeBanco->setProperty("Tag", texto("Ordem_Banco").toInt());
    EdtCodFornecedor->setText(texto("Codigo_Fornecedor"));
    LblNomeFornecedor->setText(texto("Nome_Fornecedor"));
    LblNomeFornecedor->setProperty("Tag", texto("Ordem_Fornecedor").toInt());
    edt_num_conta->setText(texto("NumConta"));
    edt_conta_dv->setText(texto("Conta_DV"));
    edt_num_agencia->setText(texto("NumAgencia"));
    edt_agencia_dv->setText(texto("Agencia_DV"));
    // Only the stored value "CC" selects Corrente; any other value shows Poupança.
    CBoxTipoConta->setCurrentText(texto("Tipo_Conta") == u"CC" ? Corrente : Poupanca);
    // A status column reading "Sim" means the account is inactive.
    MostrarStatus(texto("Inativo") == u"Sim");
    edt_nome->setFocus();
}

void TF_Contas_Bancarias::Gravar()
{
    TContaBancaria c;
    c.Ordem = FOrdem;
    c.Codigo = edt_codigo->text();
    // The name is upper-cased again here, whatever the field holds.
    c.Nome = edt_nome->text().toUpper();
    // Bank and holder are taken from the name labels, not from the text in the code fields.
    c.OrdemBanco = Chave(LblNomeBanco);
    c.OrdemFornecedor = Chave(LblNomeFornecedor);
    c.NumConta = edt_num_conta->text();
    c.ContaDV = edt_conta_dv->text();
    c.NumAgencia = edt_num_agencia->text();
    c.AgenciaDV = edt_agencia_dv->text();
    c.Gerente = edt_gerente->text();
    c.Telefone = edt_telefone->text();
    // Example: Corrente is saved as "CC", Poupança as "CP".
    c.TipoConta = CBoxTipoConta->currentText() == Corrente ? QStringLiteral("CC") : QStringLiteral("CP");
    c.Inativo = Inativo();
    const TGravacao g = FContas.Gravar(c);
    // On a failed save the message is shown, focus goes to the child widget whose object name the
    // result gives in Campo, and TAbortoSilencioso is thrown so none of the success steps below
    // run.
    if (!g) {
        Dialogos().Aviso(g.Mensagem);
        if (auto* w = findChild<QWidget*>(g.Campo))
            w->setFocus();
        throw TAbortoSilencioso();
    }
    // After the first save of a new record the form switches to edit mode, so the next Gravar
    // carries the returned key instead of -1.
    if (c.Novo()) {
        MostrarStatus(false);
        BtnGravar->setText(QStringLiteral("Gravar Edição"));
        edt_codigo->setReadOnly(true);
    }
    // Key and code come from the save result, so the field shows the code as FContas stored it.
    FOrdem = g.Ordem;
    edt_codigo->setText(QString::number(g.Codigo));
    BtnNovo->setFocus();
}

// --- bank and holder --------------------------------------------------------------------

void TF_Contas_Bancarias::BuscarCodigoBanco()
{
    // An empty code keeps the bank chosen before.
    if (EdtCodBanco->text().trimmed().isEmpty())
        return;
    // Label text and key are both replaced with whatever the lookup returns.
    const TEscolha e = FBancos.BuscarPorCodigo(EdtCodBanco->text());
    LblNomeBanco->setText(e.Nome);
    LblNomeBanco->setProperty("Tag", e.Ordem);
}

void TF_Contas_Bancarias::BuscarCodigoFornecedor()
{
    // As with the bank, an empty holder code keeps the holder chosen before.
    if (EdtCodFornecedor->text().trimmed().isEmpty())
        return;
    const TEscolha e = FFornecedores.BuscarPorCodigo(EdtCodFornecedor->text());
    LblNomeFornecedor->setText(e.Nome);
    LblNomeFornecedor->setProperty("Tag", e.Ordem);
}

// Shared by the four picker openers: sets the given tag, passes the code field and label that
// receive the choice, and shows the window modal for the whole application. FSeletor keeps only
// the most recently opened picker.
TF_Padrao* TF_Contas_Bancarias::AbrirSeletor(TF_Padrao* seletor, int tag, QLineEdit* codigo, QLabel* nome)
{
    seletor->setTag(tag);
    seletor->DefinirDestino(codigo, nome);
    seletor->setWindowModality(Qt::ApplicationModal);
    seletor->show();
    FSeletor = seletor;
    return seletor;
}

TF_Padrao* TF_Contas_Bancarias::BuscarBanco()
{
    // Each call creates a new picker window parented to this form.
    return AbrirSeletor(new TF_Bancos(FContexto, this), 1, EdtCodBanco, LblNomeBanco);
}

TF_Padrao* TF_Contas_Bancarias::NovoBanco()
{
    auto* bancos = new TF_Bancos(FContexto, this);
    AbrirSeletor(bancos, 2, EdtCodBanco, LblNomeBanco);
    // Clicks the picker's new-record button right after showing it, so it opens ready for a new
    // bank rather than a search.
    bancos->ImgPesquisarNovo->click();
    return bancos;
}

TF_Padrao* TF_Contas_Bancarias::BuscarFornecedor()
{
    return AbrirSeletor(new TF_Fornecedor(FContexto, this), 3, EdtCodFornecedor, LblNomeFornecedor);
}

TF_Padrao* TF_Contas_Bancarias::NovoFornecedor()
{
    auto* fornecedores = new TF_Fornecedor(FContexto, this);
    AbrirSeletor(fornecedores, 3, EdtCodFornecedor, LblNomeFornecedor);
    // Same as NovoBanco, for the holder picker.
    fornecedores->ImgPesquisarNovo->click();
    return fornecedores;
}

bool TF_Contas_Bancarias::eventFilter(QObject* objeto, QEvent* evento)
{
    // F11 or the Down arrow in a code field opens its picker.
    if (evento->type() == QEvent::KeyPress && (objeto == EdtCodBanco || objeto == EdtCodFornecedor)) {
        // The cast is valid because the event type was checked as KeyPress just above.
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_F11 || tecla == Qt::Key_Down) {
            if (objeto == EdtCodBanco)
                BuscarBanco();
            else
                BuscarFornecedor();
            // Returning true consumes the key, so Down does not also reach the line edit.
            return true;
        }
    }
    // Every other event and object goes on to the base class filter.
    return TF_Padrao::eventFilter(objeto, evento);
}
