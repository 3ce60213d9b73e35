#pragma once

#include "uContexto.h"
#include "uParametrosGerais.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>
#include <functional>

// "Parâmetros Gerais": switches that write at once, the two pictures, the database
// console and the configuration file.
class TF_Parametros : public QWidget {
    Q_OBJECT
public:
    explicit TF_Parametros(TContexto contexto, QWidget* parent = nullptr);

    // The database console; the button stays disabled while it is empty.
    void DefinirConsole(std::function<void()> abrir);
    // Chooses a picture file (a test replaces the file dialog).
    std::function<QString()> EscolherArquivo;
    // Opens a file in the desktop's editor; false when nothing could open it (a test replaces it).
    std::function<bool(const QString&)> AbrirNoEditor;

    QCheckBox* CkObrigar_Queixas;
    QCheckBox* CkObrigar_Conduta;
    QCheckBox* CkChecar_Versao;
    QCheckBox* CkObrigar_Versao;
    QCheckBox* CkForcar_Versao;
    QCheckBox* CkHabilitar_Caixa_Atendimento;
    QSpinBox* EdtTamanho_Max_Arquivo_Chat;
    QSpinBox* EdtTempo_Limite_Relatorio;
    QPushButton* BtnComandoBanco;
    QPushButton* BtnAbrirArquivo;
    QLabel* Img_Login;
    QLabel* Img_Fundo;
    QStatusBar* StatusBar1;

    // Exposed for the double click on a picture.
    void CarregarArquivo(const QString& coluna);
    void Salvar(const QString& coluna);
    void Apagar(const QString& coluna);
    void AbrirArquivoParametros();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Ler();
    QWidget* MontarImagem(const QString& coluna, QLabel*& imagem);
    QLabel* Imagem(const QString& coluna) const;

    TContexto FContexto;
    TParametrosGerais FParametros;
    QHash<QString, QCheckBox*> FChaves;
    QHash<QString, QImage> FImagens;
    QString Extensao;
    std::function<void()> FAbrirConsole;
    bool FLendo = false;
};
