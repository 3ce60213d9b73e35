/*
 * Drives the scanned-image rules object TDigitalizacoes against the test database fixture, through
 * a fresh object per call from D() that uses the fixture's connection and session. Each test
 * starts from emptied tables holding one patient and one type. init stores their keys in FPaciente
 * and FTipo, so Dados can build a record for them. Tests save through Gravar, then check the
 * stored rows directly with the fixture's Valor, Contar and Formato queries, and again through
 * Listar, Abrir, Contar and the other read methods. The database is opened once for the whole
 * class and dropped after the last test.
 */
#include "scanning/uDigitalizacao.h"
#include "scanning/uImagemDigitalizada.h"
#include "uFixtureDigitalizacao.h"

#include "platform/db/uErroBanco.h"

#include <QtTest>

// Rules of the image archive, on both engines.
class TstDigitalizacao : public QObject {
    Q_OBJECT
    TFixtureDigitalizacao F;
    // A new rules object per call, so no state carries from one call to the next; all of them
    // share the fixture's connection and session, which a test may change in between.
    TDigitalizacoes D() { return TDigitalizacoes(F.C(), F.Sessao); }

    // Keys of the patient and type created in init; -1 until init runs.
    int FPaciente = -1;
    int FTipo = -1;

    // Builds a record for the fixture's patient and type. An ordem of -1 means a new entry; any
    // other value edits the entry with that key. Professional and observation keep the record's
    // defaults.
    TDadosDigitalizacao Dados(int ordem = -1)
    {
        TDadosDigitalizacao d;
        d.Ordem = ordem;
        d.Ordem_Paciente = FPaciente;
        d.Ordem_Tipo = FTipo;
        return d;
    }

private slots:
    // Creates every table once; on failure the fixture's error text is shown.
    void initTestCase() { QVERIFY2(F.Preparar(), qPrintable(F.Banco->Falha())); }
    void cleanupTestCase() { F.Banco.reset(); }
    void init()
    {
        // Each test starts from empty tables, so checks such as Contar() == 0 hold.
        F.Limpar();
        // Records carry the returned keys, not the codes 12 and 1.
        FPaciente = F.Paciente(12, QStringLiteral("ANA"));
        FTipo = F.Tipo(1, QStringLiteral("EXAME"));
    }

    // The code is bound as a number: letters are not a code, never a server error.
    void buscarPaciente_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<QString>("nome");
        QTest::newRow("achou") << "12" << true << "ANA";
        QTest::newRow("espacos") << " 12 " << true << "ANA";
        // A number with no patient is still a valid code, so CodigoValido stays true while the
        // name is empty.
        QTest::newRow("nenhum") << "13" << true << "";
        // An empty code counts as valid and finds no one.
        QTest::newRow("vazio") << "" << true << "";
        QTest::newRow("letras") << "12A" << false << "";
        // Text that would change a query built by concatenation must be refused as a code.
        QTest::newRow("injecao") << "1 OR 1=1" << false << "";
        // 99999999999 is larger than any 32-bit int, and it is expected to be refused like
        // letters.
        QTest::newRow("grande") << "99999999999" << false << "";
    }
    void buscarPaciente()
    {
        QFETCH(QString, codigo);
        QFETCH(bool, valido);
        QFETCH(QString, nome);
        const TPacienteDigitalizacao p = D().BuscarPaciente(codigo);
        QCOMPARE(p.CodigoValido, valido);
        QCOMPARE(p.Nome, nome);
        // A key of 0 or more is expected exactly when a name was found.
        QCOMPARE(p.Ordem >= 0, !nome.isEmpty());
    }

    // Refusals in order; nothing is written by any of them.
    void recusas_data()
    {
        QTest::addColumn<bool>("paciente");
        QTest::addColumn<bool>("tipo");
        QTest::addColumn<bool>("imagem");
        QTest::addColumn<QString>("extensao");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("campo");
        // The patient is checked first: with nothing given at all, only the patient message
        // appears.
        QTest::newRow("paciente") << false << false << false << "JPG" << "Informe o Paciente!" << "EdtCodPaciente";
        // An image is supplied, so only the missing type can explain this refusal.
        QTest::newRow("tipo") << true << false << true << "JPG" << "Informe o Tipo!" << "CBox_Tipo";
        QTest::newRow("imagem") << true << true << false << "JPG" << "Escolha uma imagem!" << "";
        // BMP is refused even with everything else present, and the message names the extension.
        QTest::newRow("extensao") << true << true << true << "BMP" << "Formato de gravação desconhecido: BMP" << "";
    }
    void recusas()
    {
        QFETCH(bool, paciente);
        QFETCH(bool, tipo);
        QFETCH(bool, imagem);
        QFETCH(QString, extensao);
        QFETCH(QString, mensagem);
        QFETCH(QString, campo);
        TDadosDigitalizacao d = Dados();
        // -1 is the key meaning that nothing was chosen.
        if (!paciente)
            d.Ordem_Paciente = -1;
        if (!tipo)
            d.Ordem_Tipo = -1;
        // A null QImage stands for no picture chosen.
        const auto g = D().Gravar(d, imagem ? TFixtureDigitalizacao::Amostra() : QImage(), extensao);
        QVERIFY(!g);
        QCOMPARE(g.Mensagem, mensagem);
        // Campo names the widget the screen should focus, and it is empty for refusals that have
        // no field.
        QCOMPARE(g.Campo, campo);
        // No refusal may leave a row behind.
        QCOMPARE(F.Contar(), 0);
    }

    // New then edited: the same entry; the stored kind follows the extension; the
    // observation is cut to 300 characters; the list never carries the picture.
    void gravarEditarListar()
    {
        // A user with specialty 1 counts as a professional, and its key goes into Ordem_Medico.
        const int medico = F.Usuario(3, QStringLiteral("DR. RUI"), 1);
        TDadosDigitalizacao d = Dados();
        d.Ordem_Medico = medico;
        // 310 characters, 10 more than the column keeps.
        d.Observacao = QString(310, QLatin1Char('x'));
        auto g = D().Gravar(d, TFixtureDigitalizacao::Amostra(), QStringLiteral("PNG"));
        QVERIFY2(g, qPrintable(g.Mensagem));
        const int ordem = g.Ordens.first();
        // The PNG extension stores PNG, and the edit below with JPEG stores JFIF, so each save's
        // extension decides the kind.
        QCOMPARE(F.Formato(ordem), QStringLiteral("PNG"));
        QCOMPARE(F.Valor(QStringLiteral("Select Observacao From KV_Imagens.KV_Clinica_Digitalizacao")).toString().size(), 300);
        // The saving user comes from the session (5 in this fixture), not from the record.
        QCOMPARE(F.Valor(QStringLiteral("Select Ordem_Usuario From KV_Imagens.KV_Clinica_Digitalizacao")).toInt(), 5);

        // Edits the same entry. Ordem_Medico is left at its default, and the check below expects
        // -1 to overwrite the stored professional.
        d = Dados(ordem);
        d.Observacao = QStringLiteral("RETORNO");
        g = D().Gravar(d, TFixtureDigitalizacao::Amostra(), QStringLiteral("JPEG"));
        QVERIFY(g);
        // An edit returns only the edited key and adds no row.
        QCOMPARE(g.Ordens, QList<int>{ordem});
        QCOMPARE(F.Contar(), 1);
        QCOMPARE(F.Formato(ordem), QStringLiteral("JFIF"));
        QCOMPARE(F.Valor(QStringLiteral("Select Ordem_Medico From KV_Imagens.KV_Clinica_Digitalizacao")).toInt(), -1);

        TConsulta q = D().Listar(FPaciente);
        QVERIFY(q.Proximo());
        QCOMPARE(q.Texto(QStringLiteral("Tipo")), QStringLiteral("EXAME"));
        QCOMPARE(q.Texto(QStringLiteral("Observacao")), QStringLiteral("RETORNO"));
        // An entry with no professional lists it as an empty string.
        QCOMPARE(q.Texto(QStringLiteral("Profissional")), QString());
        // Both spellings are checked, so the test holds whatever case the engine gives column
        // names.
        QVERIFY(q.Registro().indexOf(QStringLiteral("Imagem")) < 0 && q.Registro().indexOf(QStringLiteral("imagem")) < 0);
        QVERIFY(!q.Proximo());

        const auto e = D().Abrir(ordem);
        QVERIFY(e);
        // Abrir decodes the stored picture, and Amostra() is 40 by 20.
        QCOMPARE(e->Imagem.size(), QSize(40, 20));
        QCOMPARE(e->Ordem_Tipo, FTipo);
        QCOMPARE(e->Ordem_Medico, -1);
    }

    // Editing an entry deleted meanwhile writes nothing.
    void editarApagado()
    {
        const int ordem = D().Gravar(Dados(), TFixtureDigitalizacao::Amostra(), QStringLiteral("JPG")).Ordens.first();
        QVERIFY(D().Excluir(ordem));
        // A second delete of the same key reports failure.
        QVERIFY(!D().Excluir(ordem));
        // An edit of the deleted key must not recreate it as a new row.
        const auto g = D().Gravar(Dados(ordem), TFixtureDigitalizacao::Amostra(), QStringLiteral("JPG"));
        QCOMPARE(g.Mensagem, QStringLiteral("Registro não encontrado."));
        QCOMPARE(F.Contar(), 0);
    }

    // Feeder pages: one entry each, same patient, type, professional; all or none.
    void paginasDoAlimentador()
    {
        TDadosDigitalizacao d = Dados();
        d.Ordem_Medico = F.Usuario(3, QStringLiteral("DR. RUI"), 1);
        // The two extra pages have different sizes, so the order in which they are stored can be
        // checked.
        const QList<QImage> mais{TFixtureDigitalizacao::Amostra(30, 30), TFixtureDigitalizacao::Amostra(50, 10)};
        const auto g = D().Gravar(d, TFixtureDigitalizacao::Amostra(), QStringLiteral("JPG"), mais);
        QVERIFY(g);
        // Three keys: the main picture and each extra page.
        QCOMPARE(g.Ordens.size(), 3);
        QCOMPARE(F.Contar(QStringLiteral("Ordem_Medico = %1 and Ordem_Tipo = %2").arg(d.Ordem_Medico).arg(FTipo)), 3);
        // The last key holds the last extra page, 50 by 10, so pages are stored in the order
        // given.
        QCOMPARE(D().Abrir(g.Ordens[2])->Imagem.size(), QSize(50, 10));
        QCOMPARE(D().Contar(FPaciente), 3);

        // A page that cannot be encoded stores none of them.
        const auto recusa = D().Gravar(d, TFixtureDigitalizacao::Amostra(), QStringLiteral("JPG"), {QImage()});
        // A null extra page cannot be encoded, so the whole save fails and only the three earlier
        // rows remain.
        QVERIFY(!recusa);
        QCOMPARE(F.Contar(), 3);
    }

    // Entries of a type that no longer exists are counted but not listed; inactive
    // types are not offered but their entries stay listed.
    void tiposEListagem()
    {
        // The last argument marks the type inactive.
        const int inativo = F.Tipo(2, QStringLiteral("LAUDO"), true);
        TDadosDigitalizacao d = Dados();
        D().Gravar(d, TFixtureDigitalizacao::Amostra(), QStringLiteral("JPG"));
        d.Ordem_Tipo = inativo;
        D().Gravar(d, TFixtureDigitalizacao::Amostra(), QStringLiteral("JPG"));
        // 9999 is a key with no type row, yet the entry is still saved.
        d.Ordem_Tipo = 9999;
        D().Gravar(d, TFixtureDigitalizacao::Amostra(), QStringLiteral("JPG"));
        TConsulta tipos = D().Tipos();
        QStringList nomes;
        while (tipos.Proximo())
            nomes << tipos.Texto(QStringLiteral("Nome"));
        // Only active types are offered.
        QCOMPARE(nomes, QStringList{QStringLiteral("EXAME")});
        TConsulta lista = D().Listar(FPaciente);
        QStringList listados;
        while (lista.Proximo())
            listados << lista.Texto(QStringLiteral("Tipo"));
        // The entry with key 9999 is missing from the list, while the one with the inactive LAUDO
        // type remains.
        QCOMPARE(listados, (QStringList{QStringLiteral("EXAME"), QStringLiteral("LAUDO")}));
        QCOMPARE(D().Contar(FPaciente), 3);
        // A different patient key has no entries.
        QCOMPARE(D().Contar(FPaciente + 1), 0);
    }

    // Professionals: active users with a specialty, by code; re-assigning one.
    void profissionais()
    {
        // b is created first but has the higher code, 7 against 3.
        const int b = F.Usuario(7, QStringLiteral("DRA. BIA"), 2);
        const int a = F.Usuario(3, QStringLiteral("DR. RUI"), 1);
        // Specialty -1 means not a professional.
        F.Usuario(4, QStringLiteral("RECEPCAO"), -1);
        // An inactive user with a specialty is left out.
        F.Usuario(5, QStringLiteral("DR. SAIU"), 1, true);
        TConsulta q = D().Profissionais();
        QList<int> ordens;
        while (q.Proximo())
            ordens << q.Inteiro(QStringLiteral("Ordem"));
        // Ordered by code, 3 before 7, not by order of creation.
        QCOMPARE(ordens, (QList<int>{a, b}));

        const int ordem = D().Gravar(Dados(), TFixtureDigitalizacao::Amostra(), QStringLiteral("JPG")).Ordens.first();
        // The session user at the time of the re-assignment becomes Ordem_Usuario. init does not
        // reset the session, so it is set back to 5 afterwards.
        F.Sessao.FOrdem_Usuario = QStringLiteral("9");
        D().TrocarProfissional(ordem, b);
        F.Sessao.FOrdem_Usuario = QStringLiteral("5");
        TConsulta l = D().Listar(FPaciente);
        QVERIFY(l.Proximo());
        QCOMPARE(l.Texto(QStringLiteral("Profissional")), QStringLiteral("DRA. BIA"));
        // 9, not 5: the re-assignment records who made the change.
        QCOMPARE(F.Valor(QStringLiteral("Select Ordem_Usuario From KV_Imagens.KV_Clinica_Digitalizacao")).toInt(), 9);
    }

    // The delete question names the entry; a damaged stored picture opens empty.
    void perguntaEImagemDanificada()
    {
        TDadosDigitalizacao d = Dados();
        d.Observacao = QStringLiteral("HEMOGRAMA");
        const int ordem = D().Gravar(d, TFixtureDigitalizacao::Amostra(), QStringLiteral("JPG")).Ordens.first();
        // Formatted as dd/MM/yyyy for the question check below, which accepts an empty date where
        // this conversion gives none.
        const QString data = F.Valor(QStringLiteral("Select Data_Cadastro From KV_Imagens.KV_Clinica_Digitalizacao"))
                                 .toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
        const auto pergunta = D().PerguntaExclusao(ordem);
        QVERIFY(pergunta);
        // The question starts with the type name after a blank line and ends with the observation
        // on a line of its own.
        QVERIFY(pergunta->startsWith(QStringLiteral("Confirmar a exclusão do registro?\n\nEXAME - ")));
        QVERIFY(pergunta->endsWith(QStringLiteral("\nHEMOGRAMA")));
        QVERIFY2(data.isEmpty() || pergunta->contains(data), qPrintable(*pergunta));
        // An unknown key yields no question.
        QVERIFY(!D().PerguntaExclusao(ordem + 100));

        // A JPEG header followed by garbage: recognised as JFIF, yet nothing decodes.
        QByteArray lixo("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11);
        lixo += QByteArray(200, '\x7F');
        // Written straight into the column as base64 text, without going through the rules.
        F.C().Executar(QStringLiteral("Update KV_Imagens.KV_Clinica_Digitalizacao Set Imagem = '%1'")
                           .arg(TGerais::streamToBase64(lixo)));
        // A stored picture that fails to decode opens as a null image, and Abrir still returns the
        // entry.
        QVERIFY(D().Abrir(ordem)->Imagem.isNull());
        F.C().Executar(QStringLiteral("Update KV_Imagens.KV_Clinica_Digitalizacao Set Imagem = NULL"));
        // A NULL column also opens as a null image.
        QVERIFY(D().Abrir(ordem)->Imagem.isNull());
    }

    // The viewer stores the turned picture as JPEG.
    void gravarImagem()
    {
        const int ordem = D().Gravar(Dados(), TFixtureDigitalizacao::Amostra(), QStringLiteral("PNG")).Ordens.first();
        // Girar turns the 40 by 20 sample into 20 by 40.
        D().GravarImagem(ordem, ImagemDigitalizada::Girar(TFixtureDigitalizacao::Amostra()));
        // Saved as PNG at first, the entry now stores JFIF.
        QCOMPARE(F.Formato(ordem), QStringLiteral("JFIF"));
        QCOMPARE(D().Abrir(ordem)->Imagem.size(), QSize(20, 40));
        // A null picture makes GravarImagem throw TErroBanco, whereas Gravar reports refusals in
        // its result.
        QVERIFY_THROWS_EXCEPTION(TErroBanco, D().GravarImagem(ordem, QImage()));
    }

    // The patient index is there on a new image database.
    void indice()
    {
        // Asks the engine's dialect whether the index exists in the KV_Imagens schema.
        QVERIFY(F.C().Dialeto().ExisteIndice(F.C().Db(), QStringLiteral("KV_Imagens"),
                                             QStringLiteral("IX_KV_Clinica_Digitalizacao_Paciente")));
    }
};

// No GUI is needed: only the rules and the database are tested.
QTEST_GUILESS_MAIN(TstDigitalizacao)
#include "tst_digitalizacao.moc"
