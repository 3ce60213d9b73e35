/*
 * Exports result rows to a text file, an INSERT script or an .xlsx workbook, pulling rows one at a
 * time from a TFonteLinhas source: a result model, a screen's list or an open query. Texto and
 * Inserts each give the shared Linhas writer a lambda that turns one row into one line. Linhas
 * buffers UTF-8 output through QSaveFile and commits only when the source runs out. Planilha
 * writes through libxlsxwriter into a ".parcial" file and renames it over the target at the end.
 * Every export calls the progress callback each 2000 rows, and a false return abandons the file
 * and sets Cancelado.
 */
#include "uExportacao.h"

#include "uResultado.h"
#include "platform/db/uDialetoConsole.h"
#include "platform/db/uMoeda.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QSqlRecord>
#include <QUrl>

#include <xlsxwriter.h>

QStringList TFonteModelo::Colunas() const
{
    return FModelo.Colunas();
}

// Walks only the rows the model has already read, by index; it never asks the model to fetch more,
// so the model must be complete beforehand.
bool TFonteModelo::Proxima(QVector<QVariant>& linha)
{
    if (FLinha >= FModelo.rowCount())
        return false;
    linha = FModelo.Linha(FLinha++);
    return true;
}

// Reads the column names once from the query's record; Proxima sizes each row by this count.
TFonteConsulta::TFonteConsulta(QSqlQuery& consulta) : FConsulta(consulta)
{
    const QSqlRecord r = consulta.record();
    for (int i = 0; i < r.count(); ++i)
        FColunas << r.fieldName(i);
}

// Advances the query before copying, so the first call yields the first row; resizing lets the
// caller reuse one vector for every row.
bool TFonteConsulta::Proxima(QVector<QVariant>& linha)
{
    if (!FConsulta.next())
        return false;
    linha.resize(FColunas.size());
    for (int c = 0; c < FColunas.size(); ++c)
        linha[c] = FConsulta.value(c);
    return true;
}

namespace Exportacao {

namespace {

// Rows between progress callbacks; after a successful export the callback runs once more with the
// final count.
constexpr qlonglong PassoProgresso = 2000;

// Creates the root folder when it is missing, so the file opened inside it has a folder to live
// in.
QString NaRaiz(const QString& raiz, const QString& nome)
{
    QDir().mkpath(raiz);
    return QDir(raiz).filePath(nome);
}

// Odd tabs 1 and 3 give suffix 1; any other number gives 2, including 0 and negatives, since -1 %
// 2 is -1 in C++.
int Par(int aba) { return aba % 2 == 1 ? 1 : 2; }

// Writes lines through QSaveFile: a cancelled or failed export leaves no half file.
TResultadoExportacao Linhas(TFonteLinhas& fonte, const QString& arquivo, const TProgressoExportacao& progresso,
                            const std::function<QString(const QVector<QVariant>&)>& linhaDe)
{
    TResultadoExportacao r;
    r.Arquivo = arquivo;
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        r.Erro = f.errorString();
        return r;
    }
    QVector<QVariant> linha;
    QByteArray buffer;
    // Lines collect in memory and are flushed once the buffer passes 64 KiB (1 << 16), which
    // bounds memory on huge results without writing row by row.
    while (fonte.Proxima(linha)) {
        buffer += linhaDe(linha).toUtf8();
        buffer += '\n';
        ++r.Linhas;
        if (buffer.size() > (1 << 16)) {
            f.write(buffer);
            buffer.clear();
        }
        // The callback is asked only on multiples of PassoProgresso; with 4500 rows it is asked at
        // 2000 and 4000, then told 4500 after the commit. cancelWriting discards the temporary
        // file, so an existing target keeps its old content.
        if (progresso && r.Linhas % PassoProgresso == 0 && !progresso(r.Linhas)) {
            f.cancelWriting();
            r.Cancelado = true;
            return r;
        }
    }
    // The last partial buffer must be written before commit; commit then replaces the target and
    // fails when any earlier write failed.
    f.write(buffer);
    if (!f.commit()) {
        r.Erro = f.errorString();
        return r;
    }
    // The final count is only reported, so its return value is ignored because the file is already
    // in place.
    if (progresso)
        progresso(r.Linhas);
    r.Ok = true;
    return r;
}

} // namespace

QString ArquivoTexto(const QString& raiz, int aba) { return NaRaiz(raiz, QStringLiteral("Arquivo%1.txt").arg(Par(aba))); }
QString ArquivoInsert(const QString& raiz, int aba) { return NaRaiz(raiz, QStringLiteral("Insert%1.txt").arg(Par(aba))); }
QString ArquivoPlanilha(const QString& raiz, int aba)
{
    return NaRaiz(raiz, QStringLiteral("Planilha%1.xlsx").arg(Par(aba)));
}

TResultadoExportacao Texto(TFonteLinhas& fonte, const QString& arquivo, const QString& delimitador, int largura,
                           const TProgressoExportacao& progresso)
{
    // With largura > 0 every value, the last included, is padded and the delimiter is not used;
    // leftJustified never truncates. Width 5 with "ab","c" gives "ab   c    ". Otherwise the
    // delimiter goes only between values, as in "1;2;3".
    return Linhas(fonte, arquivo, progresso, [&](const QVector<QVariant>& linha) {
        QString s;
        for (qsizetype c = 0; c < linha.size(); ++c) {
            const QString v = TModeloResultado::Texto(linha.at(c));
            if (largura > 0) {
                s += v.leftJustified(largura, QLatin1Char(' '));
            } else {
                if (c > 0)
                    s += delimitador;
                s += v;
            }
        }
        return s;
    });
}

TResultadoExportacao Inserts(TFonteLinhas& fonte, const QString& arquivo, const QString& tabelaCitada,
                             const TDialetoConsole& dialeto, const TProgressoExportacao& progresso)
{
    // Column names pass through the dialect once, so the INSERT prefix is built a single time and
    // reused for every row.
    QStringList colunas;
    for (const QString& c : fonte.Colunas())
        colunas << dialeto.NomeLegivel(c);
    const QString inicio = QStringLiteral("INSERT INTO %1 (%2) VALUES (").arg(tabelaCitada, colunas.join(u','));
    return Linhas(fonte, arquivo, progresso, [&](const QVector<QVariant>& linha) {
        QString s = inicio;
        for (qsizetype c = 0; c < linha.size(); ++c) {
            if (c > 0)
                s += u',';
            // Each value is written by the dialect's Literal from the QVariant alone; no column
            // type is consulted.
            s += dialeto.Literal(linha.at(c));
        }
        return s + QStringLiteral(");");
    });
}

bool AbrirPlanilha(const QString& arquivo)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // xdg-open starts even when nothing handles the type: ask for the handler first.
    QProcess mime;
    mime.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                           QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")});
    // Gives up when xdg-mime takes over 3 seconds, exits with an error or prints no default
    // handler; other platforms skip this check and return openUrl's own result.
    if (!mime.waitForFinished(3000) || mime.exitCode() != 0 || mime.readAllStandardOutput().trimmed().isEmpty())
        return false;
#endif
    return QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo));
}

TResultadoExportacao Planilha(TFonteLinhas& fonte, const QString& arquivo, const TProgressoExportacao& progresso,
                              const TNormalizarValor& normalizar)
{
    TResultadoExportacao r;
    r.Arquivo = arquivo;
    // The workbook is built beside the target and renamed over it only when complete; a leftover
    // partial is removed first, so the build starts from a fresh file.
    const QString tmp = arquivo + QStringLiteral(".parcial");
    QFile::remove(tmp);
    const QByteArray caminho = QFile::encodeName(tmp);
    const QByteArray pastaTmp = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options opcoes{};
    // In constant_memory mode rows must be written in increasing order, which the loop does;
    // pastaTmp must outlive the workbook because the options only point into its bytes.
    opcoes.constant_memory = LXW_TRUE;   // rows go to disk as written
    opcoes.tmpdir = const_cast<char*>(pastaTmp.constData());
    lxw_workbook* livro = workbook_new_opt(caminho.constData(), &opcoes);
    if (!livro) {
        r.Erro = QStringLiteral("Não foi possível criar o arquivo ") + QDir::toNativeSeparators(arquivo);
        return r;
    }
    QByteArray titulo = QStringLiteral("Exportando dados do dbGrid para o Excel").toUtf8();
    lxw_doc_properties propriedades{};
    propriedades.title = titulo.data();
    workbook_set_properties(livro, &propriedades);
    lxw_worksheet* folha = workbook_add_worksheet(livro, nullptr);
    lxw_format* negrito = workbook_add_format(livro);
    format_set_bold(negrito);
    lxw_format* formatoData = workbook_add_format(livro);
    format_set_num_format(formatoData, "dd/mm/yyyy");
    lxw_format* formatoDataHora = workbook_add_format(livro);
    format_set_num_format(formatoDataHora, "dd/mm/yyyy hh:mm:ss");
    lxw_format* formatoMoeda = workbook_add_format(livro);
    // Two sections, for positive and negative amounts, both with the R$ prefix and two decimals.
    format_set_num_format(formatoMoeda, "\"R$\" #,##0.00;-\"R$\" #,##0.00");

    const QStringList colunas = fonte.Colunas();
    // Widths start at 8 and widen to the title length plus 2, so the title "Cliente" (7) gives 9.
    QVector<int> larguras(colunas.size(), 8);
    for (int c = 0; c < colunas.size(); ++c) {
        worksheet_write_string(folha, 0, lxw_col_t(c), colunas.at(c).toUtf8().constData(), negrito);
        larguras[c] = qMax(larguras[c], int(colunas.at(c).size()) + 2);
    }
    constexpr qlonglong LimiteLinhas = 1048575;   // the sheet's rows, less the titles
    QVector<QVariant> linha;
    bool cancelado = false;
    while (fonte.Proxima(linha)) {
        // Reaching the limit stops reading with an error rather than dropping rows quietly; the
        // partial file is then removed below.
        if (r.Linhas >= LimiteLinhas) {
            r.Erro = QStringLiteral("A planilha comporta no máximo %1 linhas.").arg(LimiteLinhas);
            break;
        }
        // Row 0 holds the titles, so data row r.Linhas goes to sheet row r.Linhas + 1.
        const lxw_row_t l = lxw_row_t(r.Linhas + 1);
        for (int c = 0; c < linha.size(); ++c) {
            const QVariant v = normalizar ? normalizar(c, linha.at(c)) : linha.at(c);
            // A null leaves the cell empty and does not widen the column.
            if (v.isNull())
                continue;
            const lxw_col_t col = lxw_col_t(c);
            int tamanho = 10;
            // TMoeda is a user type, so it is tested before the switch on built-in ids; its width
            // is the formatted text plus 3, matching the "R$ " prefix.
            if (v.metaType() == QMetaType::fromType<TMoeda>()) {
                const TMoeda m = v.value<TMoeda>();
                worksheet_write_number(folha, l, col, m.ParaDouble(), formatoMoeda);
                tamanho = int(m.Formatar().size()) + 3;
                // Widths are sampled only over the first 1000 rows and capped at 60, so a
                // 100-character string in row 5 gives width 60.
                if (r.Linhas < 1000)
                    larguras[c] = qMin(60, qMax(larguras[c], tamanho + 2));
                continue;
            }
            switch (v.metaType().id()) {
            case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
            case QMetaType::Double: case QMetaType::Float:
                worksheet_write_number(folha, l, col, v.toDouble(), nullptr);
                tamanho = int(v.toString().size());
                break;
            case QMetaType::Bool:
                worksheet_write_boolean(folha, l, col, v.toBool(), nullptr);
                break;
            case QMetaType::QDate:
            case QMetaType::QDateTime: {
                // A QDate converts to a QDateTime at midnight, so its time fields are zero;
                // seconds are written whole, without milliseconds.
                const QDateTime dt = v.toDateTime();
                lxw_datetime d{dt.date().year(), dt.date().month(), dt.date().day(),
                               dt.time().hour(), dt.time().minute(), double(dt.time().second())};
                const bool soData = v.metaType().id() == QMetaType::QDate;
                worksheet_write_datetime(folha, l, col, &d, soData ? formatoData : formatoDataHora);
                // 10 and 19 are the lengths of the "dd/mm/yyyy" and "dd/mm/yyyy hh:mm:ss" texts.
                tamanho = soData ? 10 : 19;
                break;
            }
            default: {
                // A cell holds at most 32,767 characters.
                const QString s = TModeloResultado::Texto(v).left(32767);
                worksheet_write_string(folha, l, col, s.toUtf8().constData(), nullptr);
                tamanho = int(s.size());
                break;
            }
            }
            if (r.Linhas < 1000)
                larguras[c] = qMin(60, qMax(larguras[c], tamanho + 2));
        }
        ++r.Linhas;
        if (progresso && r.Linhas % PassoProgresso == 0 && !progresso(r.Linhas)) {
            cancelado = true;
            break;
        }
    }
    for (int c = 0; c < colunas.size(); ++c)
        worksheet_set_column(folha, lxw_col_t(c), lxw_col_t(c), larguras[c], nullptr);
    // The workbook is closed on every path, cancel and row-limit error included, so libxlsxwriter
    // releases it before the partial file is removed.
    const lxw_error erro = workbook_close(livro);
    if (cancelado || !r.Erro.isEmpty()) {
        QFile::remove(tmp);
        r.Cancelado = cancelado;
        return r;
    }
    if (erro != LXW_NO_ERROR) {
        QFile::remove(tmp);
        r.Erro = QString::fromUtf8(lxw_strerror(erro));
        return r;
    }
    // QFile::rename does not overwrite an existing file, so the old target is removed first.
    QFile::remove(arquivo);
    if (!QFile::rename(tmp, arquivo)) {
        r.Erro = QStringLiteral("Não foi possível gravar ") + QDir::toNativeSeparators(arquivo);
        return r;
    }
    if (progresso)
        progresso(r.Linhas);
    r.Ok = true;
    return r;
}

} // namespace Exportacao
