#pragma once

#include "uColunasConsole.h"
#include "uExportacao.h"
#include "uResultado.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTableView;
class QToolButton;
class TSessaoConsole;

// One command tab of the console: the SQL memo, its result and its exports.
// Tab 1 also has the selected-value memo (the status memo is the window's);
// tabs 1 and 2 generate INSERT scripts; tab 4 writes edited cells back.
class TAbaComando : public QWidget {
    Q_OBJECT
public:
    TAbaComando(int numero, TSessaoConsole& sessao, QWidget* pai = nullptr);
    ~TAbaComando() override;

    int Numero() const { return FNumero; }
    QPlainTextEdit* Memo() const { return MmComando; }
    TModeloResultado& Modelo() { return *FModelo; }
    QTableView* Grade() const { return DBGrid; }

    // Runs the selection, or the whole memo; false when nothing ran or it failed.
    bool Executar();
    void FecharResultado();
    void FormatarSql();
    void ExportarTexto();
    void ExportarPlanilha();
    void GerarInserts(const QString& tabela);
    // Writes text at the end of the memo (or at the caret) and focuses it.
    void Escrever(const QString& texto, bool noCursor = false);
    void AcrescentarLinha(const QString& texto);
    void DefinirTabelas(const QStringList& tabelas);
    void DefinirFonte(int tamanho);
    int TamanhoFonte() const;

    // Called with the file written; opens it with the desktop's application unless replaced.
    std::function<void(const QString&)> AbrirArquivo;
    // The same for a spreadsheet; false when no program opens it (the tab then says where it is).
    std::function<bool(const QString&)> AbrirPlanilha;
    // Data root where exports go.
    QString Raiz;

signals:
    // "" clears the status memo (typing in the memo).
    void Status(const QString& texto);
    void MemoClicado();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void AtualizarTotal();
    void AjustarColunas();
    void Ordenar(int coluna);
    // Runs `exportar` over the rows of the result with a progress window; failures are shown here.
    std::optional<TResultadoExportacao> Exportar(
        const std::function<TResultadoExportacao(TFonteLinhas&, const std::function<bool(qlonglong)>&)>& exportar);
    void PrepararEdicao();
    // Money and date-time columns of the result shown as the program shows them.
    void DefinirFormato(const QString& sql, const QSqlQuery& consulta);

    int FNumero;
    TSessaoConsole& FSessao;
    std::unique_ptr<TModeloResultado> FModelo;
    QString FUltimoSql;
    int FColunaOrdem = -1;
    bool FDescendente = false;
    QList<TTipoColunaConsole> FTipos;

    QPlainTextEdit* MmComando = nullptr;
    QTableView* DBGrid = nullptr;
    QSplitter* FDivisor = nullptr;
    QLabel* LblTotal = nullptr;
    QPushButton* BtnExecutar = nullptr;
    QToolButton* ImgFormatar = nullptr;
    QCheckBox* CkLarguraFixa = nullptr;
    QSpinBox* EdtLargura = nullptr;
    QPushButton* BtnExportarTxt = nullptr;
    QPushButton* BtnExportarExcel = nullptr;
    QPushButton* BtnQuebrarLinha = nullptr;
    QComboBox* CBoxTabelaInsert = nullptr;
    QPushButton* BtnGerarInserts = nullptr;
    QPushButton* BtnIniciar = nullptr;
    QPlainTextEdit* MmValorSelecionado = nullptr;
};
