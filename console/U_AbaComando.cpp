/*
 * Builds one console command tab and runs what it holds. The memo's selection, or its whole text,
 * goes through ExecutarComandos on the session connection for this tab's number, and the returned
 * query is handed to TModeloResultado, which the grid shows and can keep reading from. The last
 * statement that succeeded is kept in FUltimoSql. Header sorting wraps it in an outer ORDER BY and
 * runs it again, and exports either read the loaded model to the end or run it again on a separate
 * read-only connection. FTipos is set on each load and drives both the on-screen money and date
 * formatting and the spreadsheet export. The tab number decides the extras: tab 1 gets the
 * selected-value memo and a larger font, tabs 1 and 2 get the INSERT generator, and tab 4 gets an
 * editable grid.
 */
#include "U_AbaComando.h"

#include "uColunasConsole.h"
#include "uEdicaoResultado.h"
#include "uExportacao.h"
#include "uRealceSql.h"
#include "uSessaoConsole.h"
#include "uSqlFormatter.h"
#include "uSqlTexto.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSplitter>
#include <QTableView>
#include <QTextBlock>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

TAbaComando::TAbaComando(int numero, TSessaoConsole& sessao, QWidget* pai)
    : QWidget(pai), FNumero(numero), FSessao(sessao), FModelo(std::make_unique<TModeloResultado>())
{
    setObjectName(QStringLiteral("TabComando%1").arg(numero));
    // The model calls this back when a long read has to stop, and the session interrupts only the
    // connection that belongs to this tab number.
    FModelo->DefinirInterrupcao([this] { FSessao.Interromper(FNumero); });
    // These defaults are public members, so the owner can swap them before any export runs.
    // ExportarTexto and GerarInserts check AbrirArquivo for emptiness, and ExportarPlanilha treats
    // an empty AbrirPlanilha as "nothing opened it".
    AbrirArquivo = [](const QString& arquivo) { QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo)); };
    AbrirPlanilha = [](const QString& arquivo) { return Exportacao::AbrirPlanilha(arquivo); };

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    auto* barra = new QHBoxLayout;
    BtnExecutar = new QPushButton(QStringLiteral("Executar (F5)"), this);
    BtnExecutar->setObjectName(QStringLiteral("BtnExecutar%1").arg(numero));
    ImgFormatar = new QToolButton(this);
    ImgFormatar->setObjectName(QStringLiteral("ImgFormatar%1").arg(numero));
    ImgFormatar->setText(QStringLiteral("Formatar SQL"));
    CkLarguraFixa = new QCheckBox(QStringLiteral("Largura fixa"), this);
    CkLarguraFixa->setObjectName(QStringLiteral("CkLarguraFixa%1").arg(numero));
    EdtLargura = new QSpinBox(this);
    EdtLargura->setObjectName(QStringLiteral("EdtLargura%1").arg(numero));
    // A width of 0 is allowed here. ExportarTexto passes the value through only while "Largura
    // fixa" is checked and otherwise sends 0 with a delimiter.
    EdtLargura->setRange(0, 1000);
    EdtLargura->setValue(20);
    BtnExportarTxt = new QPushButton(QStringLiteral("Exportar para TXT"), this);
    BtnExportarTxt->setObjectName(QStringLiteral("BtnExportarTxt%1").arg(numero));
    BtnExportarExcel = new QPushButton(QStringLiteral("Exportar para Excel"), this);
    BtnExportarExcel->setObjectName(QStringLiteral("BtnExportarExcel%1").arg(numero));
    BtnQuebrarLinha = new QPushButton(QStringLiteral("Off quebrar linha"), this);
    BtnQuebrarLinha->setObjectName(QStringLiteral("BtnQuebrarLinha%1").arg(numero));
    for (QWidget* w : std::initializer_list<QWidget*>{BtnExecutar, ImgFormatar, CkLarguraFixa, EdtLargura,
                                                      BtnExportarTxt, BtnExportarExcel, BtnQuebrarLinha})
        barra->addWidget(w);
    // Only tabs 1 and 2 create the INSERT controls. On tabs 3 and 4 these three pointers stay
    // null, which is why DefinirTabelas tests CBoxTabelaInsert before using it.
    if (numero <= 2) {
        BtnGerarInserts = new QPushButton(QStringLiteral("Gerar Inserts"), this);
        BtnGerarInserts->setObjectName(QStringLiteral("BtnGerarInserts%1").arg(numero));
        BtnGerarInserts->setCheckable(true);
        CBoxTabelaInsert = new QComboBox(this);
        CBoxTabelaInsert->setObjectName(QStringLiteral("CBoxTabelaInsert%1").arg(numero));
        CBoxTabelaInsert->setMinimumContentsLength(12);
        CBoxTabelaInsert->setMaximumWidth(190);
        CBoxTabelaInsert->setVisible(false);
        BtnIniciar = new QPushButton(QStringLiteral("Iniciar"), this);
        BtnIniciar->setObjectName(QStringLiteral("BtnIniciar%1").arg(numero));
        BtnIniciar->setVisible(false);
        barra->addWidget(BtnGerarInserts);
        barra->addWidget(CBoxTabelaInsert);
        barra->addWidget(BtnIniciar);
        // The table combo and its start button appear only while the toggle is pressed, so a table
        // can be picked only with the generator switched on.
        connect(BtnGerarInserts, &QPushButton::toggled, this, [this](bool ligado) {
            CBoxTabelaInsert->setVisible(ligado);
            BtnIniciar->setVisible(ligado);
        });
        connect(BtnIniciar, &QPushButton::clicked, this, [this] { GerarInserts(CBoxTabelaInsert->currentText()); });
    }
    barra->addStretch();
    raiz->addLayout(barra);

    FDivisor = new QSplitter(Qt::Vertical, this);
    MmComando = new QPlainTextEdit(FDivisor);
    MmComando->setObjectName(QStringLiteral("MmComando%1").arg(numero));
    MmComando->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The filter is installed on both the editor and its viewport. Key presses reach the editor,
    // while mouse presses and double-clicks arrive at the viewport; eventFilter tells the two
    // apart.
    MmComando->installEventFilter(this);
    MmComando->viewport()->installEventFilter(this);
    // The highlighter is parented to the memo's document, so it lives and dies with that document
    // without needing a stored pointer.
    new TRealceSql(MmComando->document());
    // Tab 1 opens at 14 points, the value the window's font slider starts at and resets to. The
    // other tabs use 11.
    DefinirFonte(numero == 1 ? 14 : 11);

    auto* baixo = new QWidget(FDivisor);
    auto* baixoLayout = new QVBoxLayout(baixo);
    baixoLayout->setContentsMargins(0, 0, 0, 0);
    DBGrid = new QTableView(baixo);
    DBGrid->setObjectName(QStringLiteral("DBGrid%1").arg(numero));
    DBGrid->setToolTip(QStringLiteral("Para alteração use comando updade"));
    DBGrid->setModel(FModelo.get());
    DBGrid->setAlternatingRowColors(true);
    DBGrid->verticalHeader()->setDefaultSectionSize(22);
    DBGrid->horizontalHeader()->setSectionsClickable(true);
    // Only tab 4 keeps the view's default edit triggers. Every other grid is read-only, and tab
    // 4's writes go through the callback set in PrepararEdicao.
    if (numero != 4)
        DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    baixoLayout->addWidget(DBGrid, 1);
    auto* rodape = new QHBoxLayout;
    LblTotal = new QLabel(QStringLiteral("Registros: 0"), baixo);
    LblTotal->setObjectName(QStringLiteral("LblTotal%1").arg(numero));
    rodape->addWidget(LblTotal);
    rodape->addStretch();
    baixoLayout->addLayout(rodape);
    if (numero == 1) {
        MmValorSelecionado = new QPlainTextEdit(baixo);
        MmValorSelecionado->setObjectName(QStringLiteral("MmValorSelecionado"));
        MmValorSelecionado->setReadOnly(true);
        MmValorSelecionado->setMaximumHeight(44);
        baixoLayout->addWidget(MmValorSelecionado);
        // Both a click and a keyboard move of the current cell copy the raw model text into the
        // small memo, so a long value can be read or selected in full. An invalid index clears the
        // memo.
        auto copiar = [this](const QModelIndex& i) {
            MmValorSelecionado->setPlainText(i.isValid() ? FModelo->data(i).toString() : QString());
        };
        connect(DBGrid, &QTableView::clicked, this, copiar);
        connect(DBGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [copiar](const QModelIndex& atual, const QModelIndex&) { copiar(atual); });
    }
    // The result area gets twice the memo's share of spare height, for example 200 px for the memo
    // and 400 px for the grid out of 600 px.
    FDivisor->setStretchFactor(0, 1);
    FDivisor->setStretchFactor(1, 2);
    raiz->addWidget(FDivisor, 1);

    connect(BtnExecutar, &QPushButton::clicked, this, &TAbaComando::Executar);
    connect(ImgFormatar, &QToolButton::clicked, this, &TAbaComando::FormatarSql);
    connect(BtnExportarTxt, &QPushButton::clicked, this, &TAbaComando::ExportarTexto);
    connect(BtnExportarExcel, &QPushButton::clicked, this, &TAbaComando::ExportarPlanilha);
    connect(BtnQuebrarLinha, &QPushButton::clicked, this, [this] {
        const bool quebrar = MmComando->lineWrapMode() == QPlainTextEdit::NoWrap;
        MmComando->setLineWrapMode(quebrar ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        BtnQuebrarLinha->setText(quebrar ? QStringLiteral("On quebrar linha") : QStringLiteral("Off quebrar linha"));
    });
    // Any edit in the memo emits an empty status, which the window uses to clear the previous
    // run's message.
    connect(MmComando, &QPlainTextEdit::textChanged, this, [this] { emit Status(QString()); });
    connect(DBGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TAbaComando::Ordenar);
    // Widths fitted to the rows on screen, not to the whole batch.
    DBGrid->horizontalHeader()->setResizeContentsPrecision(0);
    // The total label is refreshed both when more rows are read (Lido) and when the model is
    // reset, so it also drops back after Limpar.
    connect(FModelo.get(), &TModeloResultado::Lido, this, &TAbaComando::AtualizarTotal);
    connect(FModelo.get(), &QAbstractItemModel::modelReset, this, &TAbaComando::AtualizarTotal);
    connect(FModelo.get(), &TModeloResultado::ErroGravacao, this,
            [](const QString& m) { Dialogos().Erro(QStringLiteral("Erro: ") + m); });
}

TAbaComando::~TAbaComando()
{
    // The grid is a child widget, and children are deleted by the QWidget base destructor, which
    // runs after members such as FModelo are already gone. Detaching here keeps the view from
    // touching a destroyed model.
    DBGrid->setModel(nullptr);
}

void TAbaComando::DefinirFonte(int tamanho)
{
    // If no font has this family name, the TypeWriter hint still steers Qt to some fixed-pitch
    // font, so columns of SQL line up.
    QFont f(QStringLiteral("Monospace"));
    f.setStyleHint(QFont::TypeWriter);
    // The size is clamped to 6..40, the same range as the window's font slider. For example, 3
    // becomes 6 and 50 becomes 40.
    f.setPointSize(qBound(6, tamanho, 40));
    MmComando->setFont(f);
}

int TAbaComando::TamanhoFonte() const
{
    return MmComando->font().pointSize();
}

void TAbaComando::DefinirTabelas(const QStringList& tabelas)
{
    if (CBoxTabelaInsert) {
        CBoxTabelaInsert->clear();
        CBoxTabelaInsert->addItems(tabelas);
    }
}

void TAbaComando::AtualizarTotal()
{
    LblTotal->setText(QStringLiteral("Registros: ") + FModelo->TextoTotal());
}

// Widths from the first batch, so titles and values read without sideways scrolling where they fit.
void TAbaComando::AjustarColunas()
{
    // The widths are measured on the rows loaded so far and then capped at 360 px, so one very
    // long text column cannot push the others off screen.
    DBGrid->resizeColumnsToContents();
    for (int c = 0; c < FModelo->columnCount(); ++c)
        DBGrid->setColumnWidth(c, qMin(DBGrid->columnWidth(c), 360));
}

void TAbaComando::FecharResultado()
{
    FModelo->Limpar();
}

bool TAbaComando::Executar()
{
    // Base() presumably yields nothing until a database has been chosen in the window's base list.
    // Without one, nothing is sent.
    if (!FSessao.Base()) {
        Dialogos().Aviso(QStringLiteral("Selecione uma base!"));
        return false;
    }
    // SqlTexto decides between the selected text and the whole memo. A blank outcome, for example
    // a selection of only spaces, stops here with a warning.
    const QString sql = SqlTexto::ComandoAExecutar(MmComando->toPlainText(), MmComando->textCursor().selectedText());
    if (sql.trimmed().isEmpty()) {
        Dialogos().Aviso(QStringLiteral("Sem comando para ser executado!"));
        return false;
    }
    FModelo->Limpar();   // an open result would hold the tab's connection
    // Sorting is forgotten for the new statement, so a later streamed export does not add an ORDER
    // BY for a column of the previous result.
    FColunaOrdem = -1;
    // The wait cursor is restored on every path after the try block, including failures, before
    // any status is emitted.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TExecucao e;
    try {
        e = ExecutarComandos(FSessao.Aba(FNumero), sql);
    } catch (const TErroBanco& erro) {
        e.Ok = false;
        e.Erro = erro.Mensagem();
    }
    // A query is loaded even when the run reports failure, so whatever result exists is still
    // shown. Formatting is set before Carregar so that the first batch is already displayed with
    // it.
    if (e.Consulta) {
        DefinirFormato(sql, *e.Consulta);
        FModelo->Carregar(std::move(e.Consulta));
        AjustarColunas();
    }
    QApplication::restoreOverrideCursor();
    if (!e.Ok) {
        emit Status(QStringLiteral("Falha: ") + e.Erro);
        return false;
    }
    // FUltimoSql is updated only on success. Sorting and streamed exports therefore always reuse
    // the last statement that worked, never one that just failed.
    FUltimoSql = sql;
    // Edits are prepared only on tab 4 and only when rows came back, since there is nothing to
    // write to otherwise.
    if (FNumero == 4 && !FModelo->Vazio())
        PrepararEdicao();
    emit Status(QStringLiteral("Comando executar com exito!"));
    return true;
}

void TAbaComando::DefinirFormato(const QString& sql, const QSqlQuery& consulta)
{
    QStringList colunas;
    const QSqlRecord r = consulta.record();
    for (int i = 0; i < r.count(); ++i)
        colunas << r.fieldName(i);
    // The types are worked out from the SQL text and the column names. They are kept in FTipos
    // even when no formatter is installed, because ExportarPlanilha reads them too.
    FTipos = ColunasConsole::Tipos(sql, colunas);
    if (!FTipos.contains(TTipoColunaConsole::Moeda) && !FTipos.contains(TTipoColunaConsole::DataHora))
        return;
    const TDialeto& dialeto = FSessao.DialetoDados();
    // The lambda captures a copy of the types, so a later run that changes FTipos does not alter
    // the formatting of a result already on screen. The dialect is held by reference to the
    // session's object.
    FModelo->DefinirFormato([tipos = FTipos, &dialeto](int coluna, const QVariant& valor) {
        return ColunasConsole::Texto(valor, tipos.value(coluna), dialeto);
    });
}

void TAbaComando::PrepararEdicao()
{
    QString motivo;
    // Preparar receives the statement and the columns and reports through motivo why the result
    // cannot be edited. The reason is appended to the grid tooltip instead of being shown as an
    // error.
    auto edicao = TEdicaoResultado::Preparar(FSessao, FUltimoSql, FModelo->Colunas(), &motivo);
    if (!edicao) {
        DBGrid->setToolTip(QStringLiteral("Para alteração use comando updade") + QStringLiteral(" (") + motivo + u')');
        return;
    }
    DBGrid->setToolTip(QStringLiteral("Para alteração use comando updade"));
    // The prepared editor is copied into the callback. Each write looks up the model row and
    // passes the cell value in, and a database error becomes the returned message with false.
    FModelo->DefinirEdicao([this, e = *edicao](int linha, int coluna, QVariant& valor, QString& erro) {
        try {
            e.Gravar(FModelo->Linha(linha), coluna, valor);
            return true;
        } catch (const TErroBanco& x) {
            erro = x.Mensagem();
            return false;
        }
    });
}

void TAbaComando::Ordenar(int coluna)
{
    // The server sorts: the rows not read yet come in the new order too.
    if (FUltimoSql.isEmpty() || !SqlTexto::EhLeitura(FUltimoSql) || SqlTexto::Dividir(FUltimoSql).size() != 1)
        return;
    // Clicking the same column flips the direction, and any other column starts ascending. For
    // example, clicking index 2 gives ORDER BY 3 ASC, the next click on it gives ORDER BY 3 DESC,
    // and clicking index 0 then gives ORDER BY 1 ASC.
    FDescendente = coluna == FColunaOrdem ? !FDescendente : false;
    const int manter = coluna;
    const QString original = FUltimoSql;
    QString interno = SqlTexto::Dividir(original).first();
    // The ORDER BY uses the 1-based column position, not the name, so it works even when columns
    // are expressions or duplicate names. Only single-statement reads reach this point.
    const QString sql = QStringLiteral("SELECT * FROM (%1) q ORDER BY %2%3")
                            .arg(interno).arg(coluna + 1).arg(FDescendente ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    // The open result is cleared before the new run because it holds this tab's connection.
    FModelo->Limpar();
    TExecucao e = ExecutarComandos(FSessao.Aba(FNumero), sql);
    if (!e.Ok || !e.Consulta) {
        emit Status(QStringLiteral("Falha: ") + e.Erro);
        return;
    }
    // The formatting types are derived from the original statement rather than the wrapped one, so
    // the column names and types match what Executar saw.
    DefinirFormato(original, *e.Consulta);
    FModelo->Carregar(std::move(e.Consulta));
    AjustarColunas();
    // FColunaOrdem is recorded only after a successful load. A failed sort leaves the previous
    // column and direction for exports, although FDescendente has already been flipped.
    FColunaOrdem = manter;
    if (FNumero == 4)
        PrepararEdicao();
    DBGrid->horizontalHeader()->setSortIndicatorShown(true);
    DBGrid->horizontalHeader()->setSortIndicator(coluna, FDescendente ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TAbaComando::FormatarSql()
{
    const QString texto = MmComando->toPlainText();
    if (texto.trimmed().isEmpty())
        return;
    const QString r = TSqlFormatter().FormatQuery(texto);
    if (TSqlFormatter::Falhou(r)) {
        emit Status(r);
        return;   // the memo keeps its text
    }
    // Replacing the text through a cursor that selects the whole document keeps the memo's undo
    // history.
    QTextCursor c(MmComando->document());
    c.select(QTextCursor::Document);
    c.insertText(r);   // one undo step
}

void TAbaComando::Escrever(const QString& texto, bool noCursor)
{
    if (noCursor) {
        // insertText at the caret replaces any selected text. The other branch replaces the whole
        // memo and leaves the caret at its end.
        MmComando->textCursor().insertText(texto);
    } else {
        MmComando->setPlainText(texto);
        MmComando->moveCursor(QTextCursor::End);
    }
    MmComando->setFocus();
}

void TAbaComando::AcrescentarLinha(const QString& texto)
{
    QString atual = MmComando->toPlainText();
    // A newline is added only between existing text and the new line. For example, "abc" with "x"
    // gives "abc\nx", "abc\n" with "x" gives the same, and an empty memo gives just "x".
    if (!atual.isEmpty() && !atual.endsWith(u'\n'))
        atual += u'\n';
    // setPlainText rebuilds the document, so undo steps from before this append are not kept.
    MmComando->setPlainText(atual + texto);
    MmComando->moveCursor(QTextCursor::End);
}

std::optional<TResultadoExportacao> TAbaComando::Exportar(
    const std::function<TResultadoExportacao(TFonteLinhas&, const std::function<bool(qlonglong)>&)>& exportar)
{
    if (FModelo->Vazio()) {
        Dialogos().Aviso(QStringLiteral("Sem registros para exportar!"));
        return std::nullopt;
    }
    // A range of 0..0 makes the dialog a busy indicator with no percentage. With the 400 ms
    // minimum duration, short exports never show it.
    QProgressDialog progresso(QStringLiteral("Exportando..."), QStringLiteral("Cancelar"), 0, 0, this);
    progresso.setWindowTitle(QStringLiteral("Exportando"));
    progresso.setWindowModality(Qt::WindowModal);
    progresso.setMinimumDuration(400);
    // Each exporter calls this step with the count of rows written so far. processEvents keeps the
    // dialog painting and lets a click on Cancelar register, and returning false tells the
    // exporter to stop.
    auto passo = [&](qlonglong n) {
        progresso.setLabelText(QStringLiteral("Exportando... %L1 registros").arg(n));
        progresso.setValue(0);
        QApplication::processEvents();
        return !progresso.wasCanceled();
    };
    std::optional<TResultadoExportacao> r;
    // A result read to the end is exported as shown; otherwise a reading statement is read
    // again on a read-only connection, row by row, so the rows never sit in memory whole.
    if (FModelo->Completo() || !SqlTexto::EhLeitura(FUltimoSql) || SqlTexto::Dividir(FUltimoSql).size() != 1) {
        // LerTudo reads the rest of the result into the model before export. A false return, for
        // example after a cancel, ends the export with no message.
        if (!FModelo->LerTudo(passo))
            return std::nullopt;
        TFonteModelo fonte(*FModelo);
        r = exportar(fonte, passo);
    } else {
        QSqlDatabase db;
        try {
            // The streamed read runs on its own connection, so this tab's connection and the model
            // holding it are not disturbed. The connection is closed after the try block whether
            // or not the export succeeded.
            db = FSessao.NovaLeitura();
            QSqlQuery q(db);
            q.setForwardOnly(true);
            QString sql = SqlTexto::Dividir(FUltimoSql).first();
            // The current header sort is replayed with the same outer ORDER BY that Ordenar uses,
            // so the file comes out in the same order as the grid.
            if (FColunaOrdem >= 0)
                sql = QStringLiteral("SELECT * FROM (%1) q ORDER BY %2%3").arg(sql).arg(FColunaOrdem + 1)
                          .arg(FDescendente ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
            if (!q.exec(sql))
                throw TErroBanco(q.lastError().text());
            TFonteConsulta fonte(q);
            r = exportar(fonte, passo);
        } catch (const TErroBanco& e) {
            // A database error becomes a result carrying only the message. That result then
            // reaches the error dialog below unless it is marked as cancelled.
            r = TResultadoExportacao{};
            r->Erro = e.Mensagem();
        }
        if (db.isValid())
            FSessao.FecharLeitura(db);
    }
    progresso.reset();
    if (!r->Ok && !r->Cancelado)
        Dialogos().Erro(QStringLiteral("Erro: ") + r->Erro);
    return r;
}

void TAbaComando::ExportarTexto()
{
    if (FModelo->Vazio()) {
        Dialogos().Aviso(QStringLiteral("Sem registros para exportar!"));
        return;
    }
    QString delimitador;
    // Fixed width and delimiter are mutually exclusive. A checked box sends the spin value with an
    // empty delimiter, and an unchecked box sends width 0 and asks for a delimiter, proposing ";".
    const int largura = CkLarguraFixa->isChecked() ? EdtLargura->value() : 0;
    if (!CkLarguraFixa->isChecked()) {
        const auto d = Dialogos().Entrada(QStringLiteral("Atenção!"), QStringLiteral("Digite um delimitador"),
                                          QStringLiteral(";"));
        // Closing the delimiter prompt without confirming cancels the whole export before any file
        // is named.
        if (!d)
            return;
        delimitador = *d;
    }
    // The file name comes from the data root and the tab number, so each tab writes its own
    // export.
    const QString destino = Exportacao::ArquivoTexto(Raiz, FNumero);
    const auto r = Exportar([&](TFonteLinhas& fonte, const std::function<bool(qlonglong)>& passo) {
        return Exportacao::Texto(fonte, destino, delimitador, largura, passo);
    });
    if (r && r->Ok) {
        Dialogos().Informacao(QStringLiteral("Arquivos Gerado em => ") + QDir::toNativeSeparators(r->Arquivo));
        if (AbrirArquivo)
            AbrirArquivo(r->Arquivo);
    }
}

void TAbaComando::ExportarPlanilha()
{
    const QString destino = Exportacao::ArquivoPlanilha(Raiz, FNumero);
    // Money as numbers with a currency format, dates as dates, whatever the engine keeps.
    const QList<TTipoColunaConsole> tipos = FTipos;
    const TDialeto& dialeto = FSessao.DialetoDados();
    const auto normalizar = [&](int coluna, const QVariant& v) { return ColunasConsole::Normalizar(v, tipos.value(coluna), dialeto); };
    const auto r = Exportar([&](TFonteLinhas& fonte, const std::function<bool(qlonglong)>& passo) {
        return Exportacao::Planilha(fonte, destino, passo, normalizar);
    });
    if (!r || !r->Ok)
        return;
    // Nothing on this desktop opens spreadsheets: say where the file is.
    if (!AbrirPlanilha || !AbrirPlanilha(r->Arquivo))
        Dialogos().Aviso(QStringLiteral("Nenhum programa abriu a planilha. Arquivo gerado em => ")
                         + QDir::toNativeSeparators(r->Arquivo));
}

void TAbaComando::GerarInserts(const QString& tabela)
{
    if (!FSessao.Base()) {
        Dialogos().Aviso(QStringLiteral("Selecione uma base!"));
        return;
    }
    if (tabela.trimmed().isEmpty()) {
        Dialogos().Aviso(QStringLiteral("Uma tabela deve ser selecionada!"));
        return;
    }
    const QString destino = Exportacao::ArquivoInsert(Raiz, FNumero);
    // The table name is quoted by the session's dialect for the selected base, and each generated
    // INSERT then targets that name.
    const QString citada = FSessao.Dialeto().Tabela(*FSessao.Base(), tabela);
    // The INSERTs are built from the rows of the current result, not read from the chosen table.
    // Only the target name comes from the combo box.
    const auto r = Exportar([&](TFonteLinhas& fonte, const std::function<bool(qlonglong)>& passo) {
        return Exportacao::Inserts(fonte, destino, citada, FSessao.Dialeto(), passo);
    });
    if (r && r->Ok && AbrirArquivo)
        AbrirArquivo(r->Arquivo);
}

bool TAbaComando::eventFilter(QObject* objeto, QEvent* evento)
{
    // Viewport mouse events are only observed and always passed on, so a click still places the
    // caret. Pressing also signals the window, which switches off auto-execute.
    if (objeto == MmComando->viewport()) {
        if (evento->type() == QEvent::MouseButtonPress)
            emit MemoClicado();
        // On tab 1, a double-click in the memo resizes the splitter so the result area is 80 px
        // high and the memo takes the rest of the height.
        if (evento->type() == QEvent::MouseButtonDblClick && FNumero == 1)
            FDivisor->setSizes({FDivisor->height() - 80, 80});
        return false;
    }
    if (objeto != MmComando || evento->type() != QEvent::KeyPress)
        return QWidget::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    // The modifiers are masked to Ctrl, Alt and Shift, so a keypad flag or Meta does not stop a
    // match. For example, Alt+Enter on the keypad still runs the command.
    const auto mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (k->key() == Qt::Key_F5 || ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && mods == Qt::AltModifier)) {
        Executar();
        return true;
    }
    if (k->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        FecharResultado();
        return true;
    }
    // Alt+S and Alt+F4 both empty the memo, and the key is consumed so the memo does not also
    // handle it.
    if ((k->key() == Qt::Key_S || k->key() == Qt::Key_F4) && mods == Qt::AltModifier) {
        MmComando->clear();
        return true;
    }
    if (k->key() == Qt::Key_Backspace && mods == Qt::ControlModifier) {
        QString texto = MmComando->toPlainText();
        QTextCursor c = MmComando->textCursor();
        const qsizetype fim = c.position();
        // ApagarPalavraAnterior returns where the previous word starts, counting back from the
        // caret. The span from there to the caret is then selected and removed.
        const qsizetype inicio = SqlTexto::ApagarPalavraAnterior(texto, fim);
        c.setPosition(int(inicio));
        c.setPosition(int(fim), QTextCursor::KeepAnchor);
        c.removeSelectedText();   // through the cursor: undo keeps working
        MmComando->setTextCursor(c);
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}
