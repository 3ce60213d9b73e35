#pragma once

#include "app/uContexto.h"
#include "uChat.h"
#include "uConversaChat.h"

#include <QColor>
#include <QTimer>
#include <QWidget>
#include <functional>

class QCalendarWidget;
class QTextCharFormat;
class QLabel;
class QScrollArea;
class QTextEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TPainelEmoticons;
class TPainelMensagem;

// The chat window ("BatePapo"): the signed-in users by profile on the left, the
// day's conversation on the right, the input with its toolbar below.
class TFrmChat : public QWidget {
    Q_OBJECT
public:
    explicit TFrmChat(TContexto& contexto, QWidget* parent = nullptr);
    ~TFrmChat() override;

    // Hooks for the dialogs this window opens (tests answer them).
    std::function<QString()> EscolherArquivo;
    std::function<QString(const QString& inicial)> EscolherPasta;
    std::function<QColor(const QColor& atual)> EscolherCor;
    std::function<void(const QString& pasta)> AbrirPasta;

    // --- what the controls do ------------------------------------------------------
    void Iniciar();                   // the start timer
    void MontarArvore();              // every 12 s
    void CarregarMensagens();         // every 10 s while loading goes on by itself
    void EscolherDestino(QTreeWidgetItem* item);
    void ImgEnviarClick();
    void ImgArquivoClick();
    void EmotionClick();
    void EnviarEmoticon(const QString& codigo);
    void Baixar(int ordemMensagem);
    void LblDataClick();
    void EscolherData(const QDate& dia);
    void Pausar();                    // clicks in the input or the conversation

    QString Painel(int i) const;
    int Destino() const { return FDestino; }
    const QList<int>& ListaNotificar() const { return FNotificar; }
    const TConversaChat& Conversa() const { return FConversa; }
    QList<TPainelMensagem*> Paineis() const;

    QTreeWidget* TreeOnline;
    QLabel* LblData;
    QCalendarWidget* Calendario;
    QScrollArea* ScrollConversa;
    QTextEdit* REdtEnviar;
    QToolButton* ImgEnviar;
    QToolButton* ImgArquivo;
    QToolButton* ImgEmotion;
    TPainelEmoticons* PnlEmoticons;
    QTimer* TimerInicio;
    QTimer* TimerArvore;
    QTimer* TimerMensagens;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void MontarTela();
    QWidget* MontarBarraFormatacao();
    void Status(int painel, const QString& texto);
    void AplicarAutomatico();
    void AtualizarData();
    int LarguraPainel() const;
    void Acrescentar(const TMensagemChat& m);
    void LimparPaineis();
    void MostrarEmoticons(bool mostrar);
    void Formatar(const std::function<void(QTextCharFormat&)>& mudar);
    bool Conectado() const;
    bool Erro(const std::function<void()>& acao);

    TContexto& FContexto;
    TChat FChat;
    TConversaChat FConversa;
    QList<TNoChat> FArvore;
    int FDestino = -1;
    bool FDestinoPerfil = false;
    QList<int> FNotificar;
    int FNumero = 0;
    bool FIniciado = false;
    QList<QLabel*> FPaineis;
    QWidget* FConteudo = nullptr;
    QVBoxLayout* FLista = nullptr;
};
