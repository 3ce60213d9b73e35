// Browsing and maintenance actions of the console window.
#include "U_AbaComando.h"
#include "U_ComandoBanco.h"
#include "uFiltroConsole.h"
#include "uSessaoConsole.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString Confirmar = QStringLiteral("Confirmar o ação?");

// Gives a panel an object name, which tests can look it up by, and a title. The default tamanho is
// an invalid QSize, so the dialog keeps its layout-driven size unless a size is passed.
void Nomear(QDialog& janela, const QString& nome, const QString& titulo, QSize tamanho = {})
{
    janela.setObjectName(nome);
    janela.setWindowTitle(titulo);
    if (tamanho.isValid())
        janela.resize(tamanho);
}

// A read-only grid with these column titles, columns sized to their contents.
QTableWidget* NovaGrade(QWidget* pai, const QStringList& titulos)
{
    auto* grade = new QTableWidget(pai);
    grade->setColumnCount(int(titulos.size()));
    grade->setHorizontalHeaderLabels(titulos);
    // The grids only display rows, so editing is turned off; clicks and double clicks on cells
    // still emit signals that the panels use.
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return grade;
}

// Replaces the grid's rows: the row count is set first, so any rows from a previous load beyond
// the new count are dropped. A row shorter than the column count leaves its trailing cells empty.
// The table widget takes ownership of each new item.
void Preencher(QTableWidget* grade, const QList<QStringList>& linhas)
{
    grade->setRowCount(int(linhas.size()));
    for (int i = 0; i < linhas.size(); ++i)
        for (int c = 0; c < linhas.at(i).size(); ++c)
            grade->setItem(i, c, new QTableWidgetItem(linhas.at(i).at(c)));
}
} // namespace

// --- databases ---------------------------------------------------------------------

void TFrmComandoBanco::AtualizarBases()
{
    // The list is cleared before the query, so a failing Bases() leaves it empty. Its rows are
    // added in Bases() order, which SelecionarBase and ApagarBase rely on when they map a row
    // index back to a base.
    LbBases->clear();
    try {
        for (const TBaseConsole& b : FSessao->Bases())
            LbBases->addItem(b.Nome);
    } catch (const TErroBanco& e) {
        Dialogos().Erro(e.Mensagem());
    }
}

// indice is a row of LbBases. Bases() is fetched again here, so the index must match the order in
// which AtualizarBases filled the list. An out-of-range index, such as -1 with no row selected,
// does nothing.
void TFrmComandoBanco::SelecionarBase(int indice)
{
    QList<TBaseConsole> bases;
    try {
        bases = FSessao->Bases();
    } catch (const TErroBanco& e) {
        Dialogos().Erro(e.Mensagem());
        return;
    }
    if (indice < 0 || indice >= bases.size())
        return;
    // Results of all four tabs are closed before switching, because they belong to the previous
    // database.
    for (int i = 1; i <= 4; ++i)
        Aba(i)->FecharResultado();
    LimparTabela();
    LbTabelas->clear();
    Tabelas.clear();
    // The label shows the new name before connecting; on failure it is set back to SemBase() so it
    // never names a database the session could not select.
    PnlBaseSelecionada->setText(bases.at(indice).Nome);
    PnlBases->hide();
    try {
        FSessao->Selecionar(bases.at(indice));
        Tabelas = FSessao->Dialeto().Tabelas(FSessao->Manutencao(), bases.at(indice));
    } catch (const TErroBanco& e) {
        PnlBaseSelecionada->setText(SemBase());
        Status(e.Mensagem());
        Dialogos().Erro(QStringLiteral("Erro ao conectar!"));
        return;
    }
    LbTabelas->addItems(Tabelas);
    // Only tabs 1 and 2 receive the table list; tabs 3 and 4 are closed but not given tables.
    for (int i = 1; i <= 2; ++i)
        Aba(i)->DefinirTabelas(Tabelas);
    EdtFiltroTabela->setFocus();
}

QString TFrmComandoBanco::SemBase()
{
    return QStringLiteral("SELECIONAR BASE");
}

bool TFrmComandoBanco::ExigirBase()
{
    // A null Base() means no database is selected. The other actions dereference Base() only after
    // this check, or after ExigirTabela, passes.
    if (FSessao->Base())
        return true;
    Dialogos().Aviso(QStringLiteral("Selecione uma base!"));
    return false;
}

bool TFrmComandoBanco::ExigirTabela(const QString& mensagem)
{
    // The base is checked first, so the user sees at most one warning, and a table is only asked
    // for when a database is selected.
    if (!ExigirBase())
        return false;
    if (!FTabela.isEmpty())
        return true;
    Dialogos().Aviso(mensagem);
    return false;
}

// Commands run in order and stop at the first failure: in {A, B, C}, if B fails, A has already
// been sent and C is never run. Any failure yields a single "Erro: " dialog and false, which
// callers use to skip reloading.
bool TFrmComandoBanco::Manter(const QStringList& comandos)
{
    try {
        for (const QString& c : comandos)
            FSessao->Executar(c);
        return true;
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
        return false;
    }
}

// A blank or cancelled name stops before confirmation. The CREATE command runs on the session's
// server connection through QSqlQuery, so a failure is reported with QSqlError text rather than a
// TErroBanco.
void TFrmComandoBanco::CriarBase()
{
    const auto nome = Dialogos().Entrada(QStringLiteral("Nova Base"), QStringLiteral("Nome da base"));
    if (!nome || nome->trimmed().isEmpty())
        return;
    if (!Dialogos().Pergunta(Confirmar, QStringLiteral("Criando a base: ") + *nome + u'!'))
        return;
    QSqlQuery q(FSessao->Servidor());
    if (!q.exec(FSessao->Dialeto().CriarBase(*nome))) {
        Dialogos().Erro(QStringLiteral("Erro: ") + q.lastError().text());
        return;
    }
    // The success message uses the name as NomeNovo returns it from the typed text, not the raw
    // input.
    Dialogos().Informacao(QStringLiteral("Base '") + FSessao->Dialeto().NomeNovo(*nome) + QStringLiteral("' criada com sucesso!"));
    AtualizarBases();
}

// The database is taken from the row selected in LbBases, not from the one the session has
// selected, and it is identified by its Banco field in the comparison and in the drop command.
void TFrmComandoBanco::ApagarBase()
{
    QList<TBaseConsole> bases;
    try {
        bases = FSessao->Bases();
    } catch (const TErroBanco& e) {
        Dialogos().Erro(e.Mensagem());
        return;
    }
    const int i = LbBases->currentRow();
    if (i < 0 || i >= bases.size())
        return;
    const TBaseConsole base = bases.at(i);
    const QString nome = base.Banco;
    Dialogos().Aviso(QStringLiteral("É altamente recomendado que antes de apagar a base ") + nome
                     + QStringLiteral(" faça antes um backup!"));
    const QString titulo = QStringLiteral("Apagando Base de Dados: ") + nome + u'!';
    // Three questions guard the drop: it proceeds only if the first two are answered yes and "Quer
    // desistir?" is answered no. Any other answer returns without change.
    if (!Dialogos().Pergunta(Confirmar, titulo) || !Dialogos().Pergunta(QStringLiteral("Essa operação não poderá ser desfeita?"), titulo)
        || Dialogos().Pergunta(QStringLiteral("Quer desistir?"), titulo))
        return;
    // Nothing of the console may stay connected to it.
    if (FSessao->Base() && FSessao->Base()->Banco == nome) {
        // Results are closed and the session is deselected before the drop, so the console holds
        // nothing open on that database while it is removed.
        for (int k = 1; k <= 4; ++k)
            Aba(k)->FecharResultado();
        FSessao->Desselecionar();
        LimparTabela();
        LbTabelas->clear();
        Tabelas.clear();
        PnlBaseSelecionada->setText(SemBase());
    }
    // Like CriarBase, the drop runs on the server connection, and errors come from QSqlError.
    QSqlQuery q(FSessao->Servidor());
    if (!q.exec(FSessao->Dialeto().ApagarBase(nome))) {
        Dialogos().Erro(QStringLiteral("Erro: ") + q.lastError().text());
        return;
    }
    Dialogos().Informacao(QStringLiteral("Base '") + nome + QStringLiteral("' Excluida!"));
    AtualizarBases();
}

// With an empty argument a file dialog asks for the path; a non-empty argument skips it.
// Cancelling the dialog gives an empty path and ends the call. The list is refreshed only when the
// session reports that the attach succeeded.
void TFrmComandoBanco::AnexarArquivo(const QString& arquivo)
{
    QString escolhido = arquivo;
    if (escolhido.isEmpty())
        escolhido = QFileDialog::getOpenFileName(this, QStringLiteral("Anexar Base"), QString(),
                                                 QStringLiteral("Base SQLite (*.db *.sqlite *.sqlite3);;Todos (*)"));
    if (escolhido.isEmpty())
        return;
    if (FSessao->AnexarArquivo(escolhido)) {
        AtualizarBases();
        Status(QStringLiteral("Base '") + escolhido + QStringLiteral("' anexada somente para leitura."));
    }
}

// --- tables and columns -------------------------------------------------------------

void TFrmComandoBanco::FiltrarTabelas()
{
    if (!ExigirBase())
        return;
    // The combo index is cast straight to FiltroConsole::TModo, so the combo's item order must
    // match that enum's order.
    const auto modo = FiltroConsole::TModo(CBoxFiltro->currentIndex());
    // The filter always starts from the full Tabelas list, not from what LbTabelas currently
    // shows, so narrowing and then widening the text brings tables back.
    LbTabelas->clear();
    LbTabelas->addItems(FiltroConsole::Tabelas(Tabelas, EdtFiltroTabela->text(), modo));
}

// Resets the table and column selection and its detail labels. LbTabelas and Tabelas stay as they
// are; callers that switch databases clear those themselves.
void TFrmComandoBanco::LimparTabela()
{
    FTabela.clear();
    FCampo.clear();
    FTipoCampo.clear();
    Campos.clear();
    LbCampos->clear();
    EdtFiltroCampo->clear();
    LblRegistros->setText(QStringLiteral("Registros: 0"));
    for (QLabel* l : {LblTipo, LblTamanho, LblNulo, LblPadrao, LblChavePrimaria, LblChaveEstrangeira})
        l->clear();
}

void TFrmComandoBanco::SelecionarTabela(QString tabela)   // by value: callers pass FTabela, cleared below
{
    if (!ExigirBase())
        return;
    LimparTabela();
    // If the column query fails, FTabela keeps the new name while the column list stays empty, and
    // the failure only goes to the status area.
    FTabela = tabela;
    try {
        const TDialetoConsole& d = FSessao->Dialeto();
        Campos = d.Colunas(FSessao->Manutencao(), *FSessao->Base(), tabela);
        LbCampos->addItems(Campos);
        // The row count is a second query; if it throws, the columns already added stay listed.
        LblRegistros->setText(QStringLiteral("Registros: ") + QString::number(d.ContarLinhas(FSessao->Manutencao(), *FSessao->Base(), tabela)));
    } catch (const TErroBanco& e) {
        Status(QStringLiteral("Falha: ") + e.Mensagem());
    }
}

void TFrmComandoBanco::FiltrarCampos()
{
    // Unlike FiltrarTabelas there is no base check here; a table can only be selected while a base
    // is, so a table check is enough.
    if (FTabela.isEmpty()) {
        Dialogos().Aviso(QStringLiteral("Selecione uma tabela!"));
        return;
    }
    LbCampos->clear();
    LbCampos->addItems(FiltroConsole::Colunas(Campos, EdtFiltroCampo->text()));
}

// Without a table or base it returns silently. FTipoCampo is filled only when the detail query
// succeeds; ApagarColuna depends on it being non-empty.
void TFrmComandoBanco::SelecionarCampo(QString campo)
{
    if (FTabela.isEmpty() || !FSessao->Base())
        return;
    FCampo = campo;
    try {
        const TDetalheColuna d = FSessao->Dialeto().Detalhe(FSessao->Manutencao(), *FSessao->Base(), FTabela, campo);
        FTipoCampo = d.Tipo;
        LblTipo->setText(d.Tipo);
        LblTamanho->setText(d.Tamanho);
        LblNulo->setText(d.AceitaNulo ? QStringLiteral("Sim") : QStringLiteral("Não"));
        LblPadrao->setText(d.Padrao);
        LblChavePrimaria->setText(d.ChavePrimaria);
        LblChaveEstrangeira->setText(d.ChaveEstrangeira);
    } catch (const TErroBanco& e) {
        Status(QStringLiteral("Falha: ") + e.Mensagem());
    }
}

// Writes into the active tab, or tab 1 if none is active, and brings that tab to the front.
void TFrmComandoBanco::Adicionar()
{
    if (FTabela.isEmpty()) {
        Dialogos().Aviso(QStringLiteral("Uma tabela deve ser selecionada!"));
        return;
    }
    TAbaComando* aba = AbaAtiva();
    if (!aba)
        aba = Aba(1);
    const TDialetoConsole& d = FSessao->Dialeto();
    PgComandos->setCurrentWidget(aba);
    // With "only name" checked, the table name goes in padded with spaces, for example " CLIENTE
    // ", and the second argument true is passed to Escrever.
    if (CkApenasNome->isChecked()) {
        aba->Escrever(u' ' + d.TabelaLegivel(*FSessao->Base(), FTabela) + u' ', true);
        return;
    }
    QStringList colunas;
    for (QListWidgetItem* i : LbCampos->selectedItems())
        colunas << d.NomeLegivel(i->text());
    // The selected columns form the list. With NOME and CPF selected the text is "Select NOME, CPF
    // From " plus the dialect's table name; with none selected it is "Select * From ...".
    const QString lista = colunas.isEmpty() ? QStringLiteral("*") : colunas.join(QStringLiteral(", "));
    aba->Escrever(QStringLiteral("Select ") + lista + QStringLiteral(" From ") + d.TabelaLegivel(*FSessao->Base(), FTabela));
}

// forma picks the clipboard text. For table CLIENTE, column NOME, type varchar and size 60 (tipo
// "varchar(60)"): 0 gives ,'CLIENTE','NOME','varchar(60)'); 1 gives ,'CLIENTE','NOME'); 2 gives
// ,'NOME','varchar(60)'); 3 gives NOME; any other value gives varchar(60)');.
void TFrmComandoBanco::CopiarCampo(int forma)
{
    if (FTabela.isEmpty() || FCampo.isEmpty())
        return;
    // The size is appended in parentheses only when the size label has text; otherwise the type is
    // used alone.
    const QString tamanho = LblTamanho->text().isEmpty() ? QString() : u'(' + LblTamanho->text() + u')';
    const QString tipo = FTipoCampo + tamanho;
    QString s;
    switch (forma) {
    case 0: s = QStringLiteral(",'%1','%2','%3');").arg(FTabela, FCampo, tipo); break;
    case 1: s = QStringLiteral(",'%1','%2');").arg(FTabela, FCampo); break;
    case 2: s = QStringLiteral(",'%1','%2');").arg(FCampo, tipo); break;
    case 3: s = FCampo; break;
    default: s = tipo + QStringLiteral("');"); break;
    }
    QApplication::clipboard()->setText(s);
}

// If the table query fails, Tabelas keeps its previous contents and the list is still rebuilt from
// it.
void TFrmComandoBanco::RecarregarTabelas()
{
    if (!FSessao->Base())
        return;
    try {
        Tabelas = FSessao->Dialeto().Tabelas(FSessao->Manutencao(), *FSessao->Base());
    } catch (const TErroBanco& e) {
        Status(QStringLiteral("Falha: ") + e.Mensagem());
    }
    // FTabela is saved first because LimparTabela clears it. Callers set FTabela to the table they
    // want reselected (renamed, created, or cleared after a drop) just before calling this.
    const QString atual = FTabela;
    LimparTabela();
    FiltrarTabelas();
    for (int i = 1; i <= 2; ++i)
        Aba(i)->DefinirTabelas(Tabelas);
    // Reselection uses an exact match in the filtered list, so a table hidden by the current
    // filter is not reselected.
    const auto achadas = LbTabelas->findItems(atual, Qt::MatchExactly);
    if (!achadas.isEmpty())
        LbTabelas->setCurrentItem(achadas.first());
}

void TFrmComandoBanco::RenomearTabela()
{
    if (!ExigirTabela())
        return;
    const auto novo = Dialogos().Entrada(QStringLiteral("Renomear"), QStringLiteral("Novo nome da tabela"), FTabela);
    // Cancel, a blank name, or the same name does nothing.
    if (!novo || novo->trimmed().isEmpty() || *novo == FTabela)
        return;
    if (Manter({FSessao->Dialeto().RenomearTabela(*FSessao->Base(), FTabela, *novo)})) {
        // FTabela takes the NomeNovo form of the new name so that the reload finds the table under
        // the name it now has in the list.
        FTabela = FSessao->Dialeto().NomeNovo(*novo);
        RecarregarTabelas();
    }
}

void TFrmComandoBanco::CriarTabela()
{
    if (!ExigirBase())
        return;
    const auto nome = Dialogos().Entrada(QStringLiteral("Nova Tabela"), QStringLiteral("Nome da tabela"));
    if (!nome || nome->trimmed().isEmpty())
        return;
    // The name is passed through NomeNovo once and used both in the CREATE command and for
    // reselection, so the two agree.
    const QString real = FSessao->Dialeto().NomeNovo(*nome);
    if (Manter({FSessao->Dialeto().CriarTabela(*FSessao->Base(), real)})) {
        Status(QStringLiteral("Tabela ") + real + QStringLiteral(" criada com sucesso!"));
        FTabela = real;
        RecarregarTabelas();
    }
}

void TFrmComandoBanco::CopiarRegistros()
{
    if (!ExigirTabela())
        return;
    const auto destino = Dialogos().Entrada(QStringLiteral("Copiar Registros"),
                                            QStringLiteral("Copiar de ") + FTabela + QStringLiteral(" para a tabela:"));
    if (!destino || destino->trimmed().isEmpty())
        return;
    try {
        // The dialect builds the copy command from the maintenance connection before it is run
        // with Executar. Errors from either step share the one "Erro " dialog.
        const QString sql = FSessao->Dialeto().CopiarRegistros(FSessao->Manutencao(), *FSessao->Base(), FTabela,
                                                               destino->trimmed());
        FSessao->Executar(sql);
        Dialogos().Informacao(QStringLiteral("Dados copiados com existo!"));
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro ") + e.Mensagem());
    }
}

void TFrmComandoBanco::ComandoDelete()
{
    if (!ExigirTabela())
        return;
    // Only writes the DELETE command into a tab; nothing runs until the user executes it there.
    TAbaComando* aba = AbaAtiva() ? AbaAtiva() : Aba(1);
    aba->Escrever(FSessao->Dialeto().ComandoDelete(*FSessao->Base(), FTabela));
}

void TFrmComandoBanco::ApagarTabela()
{
    if (!ExigirTabela())
        return;
    qlonglong total = 0;
    try {
        // The row count is checked before asking anything; if the count cannot be read, the drop
        // is not attempted.
        total = FSessao->Dialeto().ContarLinhas(FSessao->Manutencao(), *FSessao->Base(), FTabela);
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
        return;
    }
    // Only an empty table may be dropped: with 3 rows the warning reads "Registros existente (3)"
    // and the call ends.
    if (total > 0) {
        Dialogos().Aviso(QStringLiteral("Registros existente (") + QString::number(total) + QStringLiteral(") ")
                         + QStringLiteral(" não será possível apagar a tabela!"));
        return;
    }
    if (!Dialogos().Pergunta(Confirmar, QStringLiteral("Apagando a tabela: ") + FTabela + u'!'))
        return;
    if (Manter({FSessao->Dialeto().ApagarTabela(*FSessao->Base(), FTabela)})) {
        // FTabela is cleared so the reload selects nothing, since the table is gone.
        FTabela.clear();
        RecarregarTabelas();
    }
}

void TFrmComandoBanco::ApagarColuna()
{
    // A column counts as selected only when SelecionarCampo loaded its type; without FCampo or
    // FTipoCampo the call returns silently.
    if (!ExigirTabela() || FCampo.isEmpty() || FTipoCampo.isEmpty())
        return;
    if (!Dialogos().Pergunta(Confirmar, QStringLiteral("Apagando a coluna: ") + FCampo + u'!'))
        return;
    QStringList comandos;
    try {
        // The dialect may return several commands for one drop; Manter runs them in order and
        // stops at the first failure.
        comandos = FSessao->Dialeto().ApagarColuna(FSessao->Manutencao(), *FSessao->Base(), FTabela, FCampo);
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
        return;
    }
    // On success the table is reselected to reload its column list; the parameter is by value, so
    // passing FTabela survives LimparTabela.
    if (Manter(comandos))
        SelecionarTabela(FTabela);
}

// "Nova Coluna": table, name, engine's types, nulls and default.
void TFrmComandoBanco::NovaColuna()
{
    if (!ExigirTabela())
        return;
    QDialog painel(this);
    Nomear(painel, QStringLiteral("PnlNovaColuna"), QStringLiteral("Nova Coluna"));
    auto* form = new QFormLayout(&painel);
    auto* tabela = new QLabel(FTabela, &painel);
    auto* nome = new QLineEdit(&painel);
    nome->setObjectName(QStringLiteral("EdtNomeColuna"));
    auto* tipo = new QComboBox(&painel);
    tipo->setObjectName(QStringLiteral("CBoxTipoDados"));
    tipo->addItems(FSessao->Dialeto().TiposColuna());
    auto* nulos = new QCheckBox(QStringLiteral("Permitir Nulos"), &painel);
    nulos->setObjectName(QStringLiteral("CkPermitirNulos"));
    nulos->setChecked(true);
    auto* padrao = new QComboBox(&painel);
    padrao->setObjectName(QStringLiteral("CBoxValorPadrao"));
    padrao->setEditable(true);
    // The empty first entry means no default value; the combo is editable, so any other text can
    // be typed as the default.
    padrao->addItem(QString());
    padrao->addItems(FSessao->Dialeto().PadroesFuncao());
    auto* confirmar = new QPushButton(QStringLiteral("CONFIRMAR"), &painel);
    confirmar->setObjectName(QStringLiteral("BtnConfirmarColuna"));
    form->addRow(QStringLiteral("Tabela"), tabela);
    form->addRow(QStringLiteral("Nome da Coluna"), nome);
    form->addRow(QStringLiteral("Tipo de Dados"), tipo);
    form->addRow(QString(), nulos);
    form->addRow(QStringLiteral("Valor Padrão"), padrao);
    form->addRow(QString(), confirmar);
    // The lambda captures locals by reference; they stay valid because Mostrar does not return
    // until the panel is done. A blank name or type does nothing.
    connect(confirmar, &QPushButton::clicked, &painel, [&] {
        if (nome->text().trimmed().isEmpty() || tipo->currentText().isEmpty())
            return;
        try {
            FSessao->Executar(FSessao->Dialeto().AdicionarColuna(*FSessao->Base(), FTabela, nome->text(),
                                                                 tipo->currentText(), nulos->isChecked(),
                                                                 padrao->currentText()));
        } catch (const TErroBanco& e) {
            Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
            return;
        }
        Dialogos().Informacao(QStringLiteral("Coluna criada com sucesso!"));
        // After success the column list is reloaded and the form reset, so another column can be
        // added without reopening the panel.
        SelecionarTabela(FTabela);
        nome->clear();
        padrao->setCurrentIndex(0);
        nulos->setChecked(true);
    });
    Mostrar(painel);
}

// "Buscar tabelas que contém determinado campo".
void TFrmComandoBanco::BuscarTabelasComCampo()
{
    if (!ExigirBase())
        return;
    QDialog painel(this);
    Nomear(painel, QStringLiteral("PnlBuscarCampo"), QStringLiteral("Buscar tabelas que contém determinado campo"), {420, 460});
    auto* l = new QVBoxLayout(&painel);
    auto* form = new QFormLayout;
    auto* campo = new QLineEdit(&painel);
    auto* modo = new QComboBox(&painel);
    modo->addItems({QStringLiteral("Exatamente"), QStringLiteral("Inicia"), QStringLiteral("Termina"), QStringLiteral("Contém")});
    // "Contém" (index 3) is the default mode; the index is cast to FiltroConsole::TBusca, so this
    // item order must match that enum.
    modo->setCurrentIndex(3);
    auto* valor = new QLineEdit(&painel);
    form->addRow(QStringLiteral("Campo"), campo);
    form->addRow(QStringLiteral("Modo"), modo);
    form->addRow(QStringLiteral("Valor (opcional)"), valor);
    l->addLayout(form);
    auto* botoes = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), &painel);
    auto* copiar = new QPushButton(QStringLiteral("Copiar"), &painel);
    botoes->addWidget(ok);
    botoes->addWidget(copiar);
    botoes->addStretch();
    l->addLayout(botoes);
    auto* lista = new QListWidget(&painel);
    l->addWidget(lista, 1);
    connect(ok, &QPushButton::clicked, &painel, [&] {
        lista->clear();
        try {
            lista->addItems(FSessao->Dialeto().TabelasComColuna(
                FSessao->Manutencao(), *FSessao->Base(),
                FiltroConsole::PadraoColuna(campo->text(), FiltroConsole::TBusca(modo->currentIndex()))));
        } catch (const TErroBanco& e) {
            Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
        }
    });
    // Pressing Enter in the field runs the same search as the OK button.
    connect(campo, &QLineEdit::returnPressed, ok, &QPushButton::click);
    connect(copiar, &QPushButton::clicked, &painel, [&] {
        QStringList nomes;
        for (int i = 0; i < lista->count(); ++i)
            nomes << lista->item(i)->text();
        QApplication::clipboard()->setText(nomes.join(u'\n'));
        Dialogos().Informacao(QStringLiteral("Copiado para área de transferência!"));
    });
    connect(lista, &QListWidget::itemDoubleClicked, &painel, [&](QListWidgetItem* item) {
        // The value typed is written as a literal of the column's text; the memo is the
        // administrator's to review before running it.
        const TDialetoConsole& d = FSessao->Dialeto();
        QString sql = QStringLiteral("Select * From ") + d.TabelaLegivel(*FSessao->Base(), item->text());
        // A Where clause is added only in "Exatamente" mode with a value typed; for example,
        // column CPF and value 123 give "Select * From T Where CPF = " plus Literal("123").
        if (!valor->text().isEmpty() && modo->currentIndex() == 0)
            sql += QStringLiteral(" Where ") + d.NomeLegivel(campo->text().trimmed()) + QStringLiteral(" = ") + d.Literal(valor->text());
        (AbaAtiva() ? AbaAtiva() : Aba(1))->Escrever(sql);
    });
    Mostrar(painel);
}

// --- triggers and identity counters --------------------------------------------------

void TFrmComandoBanco::Gatilhos()
{
    if (!ExigirBase())
        return;
    QDialog janela(this);
    Nomear(janela, QStringLiteral("FrmTriggers"), QStringLiteral("TRIGGER"), {760, 420});
    auto* l = new QVBoxLayout(&janela);
    auto* filtro = new QComboBox(&janela);
    filtro->addItems({QStringLiteral("Todas"), QStringLiteral("Ativas"), QStringLiteral("Não Ativas")});
    l->addWidget(filtro);
    auto* grade = NovaGrade(&janela, {u"Trigger"_qs, u"Tabela"_qs, u"Update"_qs, u"Delete"_qs, u"Insert"_qs,
                                      u"After"_qs, u"Instead Of"_qs, u"Desativada"_qs});
    l->addWidget(grade, 1);
    QList<TGatilho> lista;
    // Reloads the trigger list and applies the filter: index 1 (Ativas) skips disabled triggers,
    // index 2 (Não Ativas) skips enabled ones, and index 0 keeps all. On error the grid shows
    // whatever was gathered before the failure.
    auto carregar = [&] {
        grade->setRowCount(0);
        lista.clear();
        try {
            for (const TGatilho& g : FSessao->Dialeto().Gatilhos(FSessao->Manutencao(), *FSessao->Base())) {
                if ((filtro->currentIndex() == 1 && g.Desativado) || (filtro->currentIndex() == 2 && !g.Desativado))
                    continue;
                lista << g;
            }
        } catch (const TErroBanco& e) {
            Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
        }
        auto sim = [](bool b) { return b ? QStringLiteral("Sim") : QStringLiteral("Não"); };
        QList<QStringList> linhas;
        for (const TGatilho& g : lista)
            linhas.append({g.Nome, g.Tabela, sim(g.Atualizacao), sim(g.Exclusao), sim(g.Insercao), sim(g.Depois),
                           sim(g.EmVezDe), sim(g.Desativado)});
        Preencher(grade, linhas);
    };
    connect(filtro, &QComboBox::currentIndexChanged, &janela, carregar);
    connect(grade, &QTableWidget::cellClicked, &janela, [&](int linha, int coluna) {
        // Clicks on the name and table columns (0 and 1) do nothing; a click on any flag column
        // toggles the trigger in that row.
        if (coluna < 2 || linha >= lista.size())
            return;
        if (!FSessao->Dialeto().AlternaGatilhos()) {
            Dialogos().Aviso(QStringLiteral("Ativar ou desativar triggers não está disponível neste banco."));
            return;
        }
        if (Manter({FSessao->Dialeto().AlternarGatilho(*FSessao->Base(), lista.at(linha))}))
            carregar();
        // After a toggle under a filter, the trigger can drop out of the list; when none remain,
        // the window closes.
        if (lista.isEmpty())
            janela.close();
    });
    carregar();
    Mostrar(janela);
}

void TFrmComandoBanco::Identidades()
{
    if (!ExigirBase())
        return;
    QDialog janela(this);
    Nomear(janela, QStringLiteral("FrmIdentity"), QStringLiteral("IDENTITY"), {720, 440});
    auto* l = new QVBoxLayout(&janela);
    auto* grade = NovaGrade(&janela, {u"Tabela"_qs, u"Seed"_qs, u"Increment"_qs, u"Current_Identity"_qs, u"Registros"_qs});
    grade->setObjectName(QStringLiteral("GradeIdentity"));
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    l->addWidget(grade, 1);
    auto* botoes = new QHBoxLayout;
    auto* apagar = new QPushButton(QStringLiteral("APAGAR Registros"), &janela);
    auto* alterar = new QPushButton(QStringLiteral("ALTERAR Identity"), &janela);
    auto* manter = new QCheckBox(QStringLiteral("Manter script"), &janela);
    botoes->addWidget(apagar);
    botoes->addWidget(alterar);
    botoes->addWidget(manter);
    botoes->addStretch();
    l->addLayout(botoes);
    QList<TIdentidade> lista;
    // On error the list is emptied, so the grid shows no stale rows. A null current identity is
    // shown as an empty cell.
    auto carregar = [&] {
        try {
            lista = FSessao->Dialeto().Identidades(FSessao->Manutencao(), *FSessao->Base());
        } catch (const TErroBanco& e) {
            Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
            lista.clear();
        }
        QList<QStringList> linhas;
        for (const TIdentidade& x : lista)
            linhas.append({x.Tabela, QString::number(x.Inicio), QString::number(x.Incremento),
                           x.Atual.isNull() ? QString() : x.Atual.toString(), QString::number(x.Registros)});
        Preencher(grade, linhas);
    };
    // Returns the identity of the selected row, or null when no row is selected or the row is
    // beyond the loaded list.
    auto atual = [&]() -> const TIdentidade* {
        const int i = grade->currentRow();
        return i >= 0 && i < lista.size() ? &lista.at(i) : nullptr;
    };
    connect(apagar, &QPushButton::clicked, &janela, [&] {
        const TIdentidade* x = atual();
        if (!x || !Dialogos().Pergunta(Confirmar, QStringLiteral("Atenção!")))
            return;
        // "APAGAR Registros" runs the dialect's DELETE for that table at once, after one
        // confirmation, and reloads the counts.
        if (Manter({FSessao->Dialeto().ComandoDelete(*FSessao->Base(), x->Tabela)}))
            carregar();
    });
    connect(alterar, &QPushButton::clicked, &janela, [&] {
        const TIdentidade* x = atual();
        if (!x)
            return;
        const auto v = Dialogos().Entrada(QStringLiteral("ALTERAR Identity"), x->Tabela,
                                          x->Atual.isNull() ? QStringLiteral("0") : x->Atual.toString());
        if (!v)
            return;
        if (v->trimmed().isEmpty()) {
            Dialogos().Aviso(QStringLiteral("Identity não pode ser vazio!"));
            return;
        }
        bool numero = false;
        // The text must parse as a whole integer and be non-negative: "12" passes, "12a" fails to
        // parse, and "-5" parses but is rejected.
        const qlonglong valor = v->trimmed().toLongLong(&numero);
        if (!numero || valor < 0) {
            Dialogos().Aviso(QStringLiteral("Identity deve ser um número inteiro!"));
            return;
        }
        if (!Dialogos().Pergunta(Confirmar, QStringLiteral("Atenção!")))
            return;
        try {
            FSessao->Dialeto().Reiniciar(FSessao->Manutencao(), *FSessao->Base(), *x, valor);
        } catch (const TErroBanco& e) {
            Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
        }
        // The grid is reloaded even when the reset fails, so it shows the values the database now
        // holds.
        carregar();
    });
    connect(grade, &QTableWidget::cellDoubleClicked, &janela, [&](int linha, int) {
        if (linha >= lista.size())
            return;
        TAbaComando* aba = AbaAtiva() ? AbaAtiva() : Aba(1);
        const QString sql = QStringLiteral("Select * From ") + FSessao->Dialeto().TabelaLegivel(*FSessao->Base(), lista.at(linha).Tabela);
        // With "Manter script" checked, each double click appends a line to the tab; otherwise the
        // statement is passed to Escrever.
        if (manter->isChecked())
            aba->AcrescentarLinha(sql);
        else
            aba->Escrever(sql);
    });
    carregar();
    Mostrar(janela);
}

void TFrmComandoBanco::Mostrar(QDialog& janela)
{
    // When AbrirJanela is set it receives the dialog instead of exec(); otherwise exec() blocks
    // until the panel closes, which keeps the caller's locals captured by the panel's lambdas
    // alive.
    if (AbrirJanela)
        AbrirJanela(janela);
    else
        janela.exec();
}
