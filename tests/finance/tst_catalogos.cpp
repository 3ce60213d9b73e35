/*
 * Exercises the finance catalogue classes for banks, bank accounts, categories, payment forms and
 * suppliers against a real database opened through the TFixtureBanco fixture. initTestCase opens
 * the database and creates the tables once. init then empties the five catalogue tables before
 * every test function and every data row, so each case starts with empty tables and codes restart
 * at 1. The helpers write rows straight to the database or read single values, and the results are
 * compared with what the catalogue classes save, search and find.
 */
#include "app/uParametrosSql.h"
#include "finance/uBancos.h"
#include "finance/uCategorias.h"
#include "finance/uContasBancarias.h"
#include "finance/uFormasRecebimento.h"
#include "finance/uFornecedores.h"
#include "platform/db/uTransacao.h"
#include "schema/uGerenciadorTabela.h"
#include "tests/support/uFixtureBanco.h"

#include <QtTest>

// Rules of the finance catalogues: banks, bank accounts, categories, payment forms
// and suppliers, on the engine the test runs against.
class TstCatalogos : public QObject {
    Q_OBJECT
    TFixtureBanco F;
    // The catalogue objects receive this session. initTestCase sets its FOrdem_Usuario to "7", and
    // codigoProprio expects that value in the Ordem_Usuario column of a saved row.
    TParametrosSQL& FSessao = F.Sessao;
    TConexao& C() { return F.C(); }
    void Executar(const QString& sql, const QVariantMap& p = {}) { F.Executar(sql, p); }
    QVariant Valor(const QString& sql, const QVariantMap& p = {}) { return F.Valor(sql, p); }
    // Drains the query row by row and collects one field as text, in the order the query returns
    // rows. A query with no rows yields an empty list, which is what the "injecao" row expects. It
    // takes an rvalue so callers can pass the query returned by Pesquisar directly.
    static QStringList Coluna(TConsulta&& q, const QString& campo)
    {
        QStringList l;
        while (q.Proximo())
            l << q.Texto(campo);
        return l;
    }
    // Writes only Codigo and Nome, without going through any catalogue checks. It returns the key
    // the database generated, read back through RETURNING on the same statement.
    int Inserir(const QString& tabela, int codigo, const QString& nome)
    {
        TConsulta q(C(), QStringLiteral("Insert Into %1 (Codigo, Nome) Values (:c, :n) RETURNING Ordem").arg(tabela));
        q.Param(QStringLiteral("c"), codigo).Param(QStringLiteral("n"), nome);
        q.Abrir();
        return q.Inteiro(QStringLiteral("Ordem"));
    }
    // Builds an account that passes every check; contaVerificar spoils one field at a time.
    // OrdemBanco and OrdemFornecedor are 1 even though init leaves no such rows, and the "valida"
    // row still expects a save, so saving does not require those rows to exist.
    TContaBancaria ContaValida()
    {
        TContaBancaria c;
        c.Codigo = QStringLiteral("1");
        c.Nome = QStringLiteral("CONTA MOVIMENTO");
        c.OrdemBanco = 1;
        c.OrdemFornecedor = 1;
        c.NumConta = QStringLiteral("12345");
        c.ContaDV = QStringLiteral("6");
        c.NumAgencia = QStringLiteral("321");
        c.AgenciaDV = QStringLiteral("0");
        return c;
    }

private slots:
    void initTestCase()
    {
        QUELVORA_EXIGIR_BANCO(F.Abrir());
        QVERIFY(F.CriarTabelas());
        // Set after the tables exist and kept for every test, because init clears only table rows.
        FSessao.FOrdem_Usuario = QStringLiteral("7");
    }
    void cleanupTestCase() { F.Banco.reset(); }
    void init()
    {
        // Runs before each data row too. Without it, the six banks inserted by one pesquisaLiteral
        // row would collide with those of the next row, and ProximoCodigo would not start at "1".
        F.Apagar({"KV_Bancos", "KV_Contas_Bancarias", "KV_Contas_Categorias", "KV_Formas_Recebimento",
                  "KV_Clinica_Fornecedor"});
    }

    // The user's text is a value, and its '%', '_', '\' and quotes match themselves.
    void pesquisaLiteral_data()
    {
        // Worked cases: "+3" finds code 3, so the text is also read as a number. "A_B" finds row 3
        // but not "AXB" (row 4), and "_" alone finds only row 3, so the underscore is not a
        // wildcard. "%" finds only "CAIXA 100%". The expected lists are in ascending code order,
        // so the comparison also fixes the result order.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("codigos");
        QTest::newRow("codigo") << "3" << QStringList{"3"};
        QTest::newRow("codigo-com-sinal") << "+3" << QStringList{"3"};
        QTest::newRow("nome-contendo") << "BRASIL" << QStringList{"1"};
        QTest::newRow("nome-sem-caixa") << "brasil" << QStringList{"1"};
        QTest::newRow("vazio-lista-tudo") << "" << QStringList{"1", "2", "3", "4", "5", "6"};
        QTest::newRow("porcento-literal") << "%" << QStringList{"2"};
        QTest::newRow("sublinhado-literal") << "A_B" << QStringList{"3"};
        QTest::newRow("so-sublinhado") << "_" << QStringList{"3"};
        QTest::newRow("aspas") << "D'AVILA" << QStringList{"5"};
        QTest::newRow("barra-invertida") << "C:\\X" << QStringList{"6"};
        QTest::newRow("injecao") << "' OR 1=1 --" << QStringList{};
    }
    void pesquisaLiteral()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, codigos);
        // Codes follow array position: "A_B" is code 3, "AXB" code 4, "D'AVILA" code 5.
        const char* nomes[] = {"BANCO DO BRASIL", "CAIXA 100%", "A_B", "AXB", "D'AVILA", "C:\\X"};
        for (int i = 0; i < 6; ++i)
            Inserir(QStringLiteral("KV_Bancos"), i + 1, QString::fromUtf8(nomes[i]));
        TBancos bancos(C(), FSessao);
        QCOMPARE(Coluna(bancos.Pesquisar(texto), QStringLiteral("Codigo")), codigos);

        // The supplier search shares the condition; "Iniciado" anchors it at the start.
        for (int i = 0; i < 6; ++i)
            Inserir(QStringLiteral("KV_Clinica_Fornecedor"), i + 1, QString::fromUtf8(nomes[i]));
        TFornecedores fornecedores(C(), FSessao);
        QCOMPARE(Coluna(fornecedores.Pesquisar(texto, TStatusPesquisa::Todos, false), QStringLiteral("Codigo")),
                 codigos);
    }

    // Worked example for "ANA": with Iniciado true, ANA MARIA (1) and ANALISE LTDA (3) match but
    // MARIANA (2) does not; with false all three match. Ativos drops 3, which is flagged below,
    // and Inativos keeps only 3.
    void fornecedorIniciadoEStatus()
    {
        Inserir(QStringLiteral("KV_Clinica_Fornecedor"), 1, QStringLiteral("ANA MARIA"));
        Inserir(QStringLiteral("KV_Clinica_Fornecedor"), 2, QStringLiteral("MARIANA"));
        Inserir(QStringLiteral("KV_Clinica_Fornecedor"), 3, QStringLiteral("ANALISE LTDA"));
        // Set directly, since Inserir writes no Inativo value.
        Executar(QStringLiteral("Update KV_Clinica_Fornecedor Set Inativo = 1 Where Codigo = 3"));
        TFornecedores f(C(), FSessao);
        QCOMPARE(Coluna(f.Pesquisar(QStringLiteral("ANA"), TStatusPesquisa::Todos, true), QStringLiteral("Codigo")),
                 (QStringList{"1", "3"}));
        QCOMPARE(Coluna(f.Pesquisar(QStringLiteral("ANA"), TStatusPesquisa::Todos, false), QStringLiteral("Codigo")),
                 (QStringList{"1", "2", "3"}));
        QCOMPARE(Coluna(f.Pesquisar(QStringLiteral("ANA"), TStatusPesquisa::Ativos, false), QStringLiteral("Codigo")),
                 (QStringList{"1", "2"}));
        // The Inativo column comes back as the text "Sim", not as 1.
        QCOMPARE(Coluna(f.Pesquisar(QStringLiteral("ANA"), TStatusPesquisa::Inativos, false), QStringLiteral("Inativo")),
                 (QStringList{QStringLiteral("Sim")}));
    }

    // Categories and payment forms: the code is the catalogue's own.
    void codigoProprio_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::newRow("categorias") << "KV_Contas_Categorias";
        QTest::newRow("formas") << "KV_Formas_Recebimento";
    }
    void codigoProprio()
    {
        QFETCH(QString, tabela);
        // Both catalogues are driven through the TCadastroCodigoNome base, so one test body covers
        // both tables.
        std::unique_ptr<TCadastroCodigoNome> cad;
        if (tabela == u"KV_Contas_Categorias")
            cad = std::make_unique<TCategorias>(C(), FSessao);
        else
            cad = std::make_unique<TFormasRecebimento>(C(), FSessao);

        // On an empty table the next code is "1".
        QCOMPARE(cad->ProximoCodigo(), QStringLiteral("1"));
        // Checks, in order, and nothing written.
        TGravacao g = cad->Gravar({-1, QString(), QStringLiteral("X"), false});
        QCOMPARE(g.Mensagem, QStringLiteral("Informe o código!"));
        QCOMPARE(g.Campo, QStringLiteral("edt_codigo"));
        // A name of only spaces fails the check, so the name is trimmed before it is tested.
        g = cad->Gravar({-1, QStringLiteral("1"), QStringLiteral("  "), false});
        QCOMPARE(g.Mensagem, QStringLiteral("Informe o nome!"));
        QCOMPARE(g.Campo, QStringLiteral("edt_nome"));
        // Neither failed save wrote a row.
        QCOMPARE(Valor(QStringLiteral("Select Count(*) From ") + tabela).toInt(), 0);

        // Two workstations both shown code 1: the second gets the next free code.
        g = cad->Gravar({-1, QStringLiteral("1"), QStringLiteral("DINHEIRO"), false});
        QVERIFY(g.Ok);
        QCOMPARE(g.Codigo, 1);
        // Code 1 is already taken, so the save takes 2 instead of failing, and it gets a new key.
        const TGravacao segunda = cad->Gravar({-1, QStringLiteral("1"), QStringLiteral("PIX"), false});
        QCOMPARE(segunda.Codigo, 2);
        QVERIFY(segunda.Ordem != g.Ordem);
        QCOMPARE(Valor(QStringLiteral("Select Ordem_Usuario From %1 Where Ordem = :o").arg(tabela),
                       {{QStringLiteral("o"), g.Ordem}}).toInt(), 7);

        // Edit by key: a changed code on screen neither moves nor touches another row.
        const TGravacao e = cad->Gravar({segunda.Ordem, QStringLiteral("1"), QStringLiteral("PIX NA HORA"), true});
        QVERIFY(e.Ok);
        QCOMPARE(e.Codigo, 2);
        // An empty search lists every row, in code order.
        QCOMPARE(Coluna(cad->Pesquisar(QString()), QStringLiteral("Nome")),
                 (QStringList{QStringLiteral("DINHEIRO"), QStringLiteral("PIX NA HORA")}));
        QCOMPARE(Coluna(cad->Pesquisar(QStringLiteral("PIX")), QStringLiteral("Inativo")),
                 QStringList{QStringLiteral("Sim")});
        // After codes 1 and 2, the next code is "3".
        QCOMPARE(cad->ProximoCodigo(), QStringLiteral("3"));
    }

    // A bank's code is its number: typed, changeable, and two banks may share it.
    void bancos()
    {
        TBancos b(C(), FSessao);
        // An empty code and a non-numeric code such as "1a" give the same message.
        QCOMPARE(b.Gravar({-1, QString(), QStringLiteral("ITAU"), false}).Mensagem, QStringLiteral("Informe o código!"));
        QCOMPARE(b.Gravar({-1, QStringLiteral("1a"), QStringLiteral("ITAU"), false}).Mensagem,
                 QStringLiteral("Informe o código!"));
        const TGravacao primeiro = b.Gravar({-1, QStringLiteral("341"), QStringLiteral("ITAU"), false});
        // A second bank with code 341 is accepted, unlike categories, where a taken code is
        // replaced.
        const TGravacao segundo = b.Gravar({-1, QStringLiteral("341"), QStringLiteral("ITAU UNIBANCO"), false});
        QVERIFY(primeiro.Ok && segundo.Ok);
        // The key comes from the insert itself, not from a look-up by the shared code.
        QVERIFY(segundo.Ordem != primeiro.Ordem);
        QCOMPARE(Valor(QStringLiteral("Select Nome From KV_Bancos Where Ordem = :o"),
                       {{QStringLiteral("o"), segundo.Ordem}}).toString(), QStringLiteral("ITAU UNIBANCO"));
        // With two banks on code 341, the search by code returns the first one saved.
        QCOMPARE(b.BuscarPorCodigo(QStringLiteral("341")).Ordem, primeiro.Ordem);

        // Unlike categories, editing a bank moves it to the typed code, 341 to 1.
        const TGravacao editado = b.Gravar({segundo.Ordem, QStringLiteral("1"), QStringLiteral("BB"), true});
        QCOMPARE(editado.Codigo, 1);
        // Spaces around the code are ignored.
        const TEscolha bb = b.BuscarPorCodigo(QStringLiteral(" 1 "));
        QCOMPARE(bb.Ordem, segundo.Ordem);
        QCOMPARE(bb.Nome, QStringLiteral("BB"));
        QCOMPARE(Valor(QStringLiteral("Select Inativo From KV_Bancos Where Ordem = :o"),
                       {{QStringLiteral("o"), segundo.Ordem}}).toInt(), 1);
        QVERIFY(!b.BuscarPorCodigo(QStringLiteral("999")).Achou());
        QVERIFY(!b.BuscarPorCodigo(QString()).Achou());
        // Text that is not a whole number finds nothing rather than being run as SQL.
        QVERIFY(!b.BuscarPorCodigo(QStringLiteral("1 or 1=1")).Achou());
    }

    // Checks of a bank account, in order; numbers must fit the integer columns.
    void contaVerificar_data()
    {
        // Each row changes one field of a valid account and names the expected message and the
        // control to focus. The "valida" row changes only Gerente and expects both to be empty.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        QTest::newRow("sem-codigo") << "Codigo" << "" << "Informe o código!" << "edt_codigo";
        QTest::newRow("sem-nome") << "Nome" << " " << "Informe o nome!" << "edt_nome";
        // -1 in an Ordem field means no bank or supplier was chosen.
        QTest::newRow("sem-banco") << "OrdemBanco" << "-1" << "Informe o banco!" << "EdtCodBanco";
        QTest::newRow("sem-conta") << "NumConta" << "" << "Informe o Banco!" << "edt_num_conta";
        QTest::newRow("sem-dv-conta") << "ContaDV" << "" << "Informe o DV do Banco!" << "edt_conta_dv";
        QTest::newRow("sem-agencia") << "NumAgencia" << "" << "Informe a Agencia!" << "edt_num_agencia";
        QTest::newRow("sem-dv-agencia") << "AgenciaDV" << "" << "Informe o DV da Agencia!" << "edt_agencia_dv";
        QTest::newRow("sem-fornecedor") << "OrdemFornecedor" << "-1" << "Informe o fornecedor!" << "EdtCodFornecedor";
        QTest::newRow("conta-com-letra") << "NumConta" << "1234-5"
                                         << "Número da conta inválido! Informe somente números." << "edt_num_conta";
        QTest::newRow("dv-conta-x") << "ContaDV" << "X" << "DV da conta inválido! Informe somente números."
                                    << "edt_conta_dv";
        // 99999999999 exceeds 2147483647, the largest 32-bit signed value, so it is rejected even
        // though it has only digits.
        QTest::newRow("agencia-grande") << "NumAgencia" << "99999999999"
                                        << "Número da agência inválido! Informe somente números." << "edt_num_agencia";
        // A leading minus sign is not accepted as a number here.
        QTest::newRow("dv-agencia-negativo") << "AgenciaDV" << "-1"
                                             << "DV da agência inválido! Informe somente números." << "edt_agencia_dv";
        QTest::newRow("valida") << "Gerente" << "JOSE" << "" << "";
    }
    void contaVerificar()
    {
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        TContaBancaria c = ContaValida();
        // Applies the row's value to the named field; OrdemBanco and OrdemFornecedor are converted
        // with toInt.
        if (campo == u"Codigo") c.Codigo = valor;
        else if (campo == u"Nome") c.Nome = valor;
        else if (campo == u"OrdemBanco") c.OrdemBanco = valor.toInt();
        else if (campo == u"OrdemFornecedor") c.OrdemFornecedor = valor.toInt();
        else if (campo == u"NumConta") c.NumConta = valor;
        else if (campo == u"ContaDV") c.ContaDV = valor;
        else if (campo == u"NumAgencia") c.NumAgencia = valor;
        else if (campo == u"AgenciaDV") c.AgenciaDV = valor;
        else if (campo == u"Gerente") c.Gerente = valor;
        TContasBancarias contas(C(), FSessao);
        const TGravacao g = contas.Gravar(c);
        // Ok holds exactly when no message is expected, and a failed check writes nothing, so the
        // table has one row or none.
        QCOMPARE(g.Ok, mensagem.isEmpty());
        QCOMPARE(g.Mensagem, mensagem);
        QCOMPARE(g.Campo, foco);
        QCOMPARE(Valor(QStringLiteral("Select Count(*) From KV_Contas_Bancarias")).toInt(), mensagem.isEmpty() ? 1 : 0);
    }

    void contasBancarias()
    {
        // Real bank and supplier rows are needed because the account listing depends on the bank
        // row, as the last check of this test shows.
        const int banco = Inserir(QStringLiteral("KV_Bancos"), 2, QStringLiteral("BANCO DOIS"));
        const int fornecedor = Inserir(QStringLiteral("KV_Clinica_Fornecedor"), 2, QStringLiteral("TITULAR"));
        TContasBancarias contas(C(), FSessao);
        QCOMPARE(contas.ProximoCodigo(), QStringLiteral("1"));

        TContaBancaria a = ContaValida();
        a.OrdemBanco = banco;
        a.OrdemFornecedor = fornecedor;
        const TGravacao ga = contas.Gravar(a);
        QVERIFY(ga.Ok);
        TContaBancaria b = a;
        b.Nome = QStringLiteral("POUPANCA");
        b.TipoConta = QStringLiteral("CP");
        b.Codigo = QStringLiteral("1");   // taken meanwhile: the next free code
        // Account 1 already exists, so this save takes code 2.
        const TGravacao gb = contas.Gravar(b);
        QCOMPARE(gb.Codigo, 2);

        // "2" is the account's own code, not the bank's or the holder's.
        {
            // The bank and the supplier also have code 2, yet only one account comes back.
            TConsulta q = contas.Pesquisar(QStringLiteral("2"));
            QVERIFY(q.Proximo());
            QCOMPARE(q.Texto(QStringLiteral("Nome")), QStringLiteral("POUPANCA"));
            QCOMPARE(q.Texto(QStringLiteral("Tipo_Conta")), QStringLiteral("CP"));
            // Stored and read back as an integer, not as text.
            QCOMPARE(q.Inteiro(QStringLiteral("NumConta")), 12345);
            QCOMPARE(q.Texto(QStringLiteral("Nome_Banco")), QStringLiteral("BANCO DOIS"));
            QCOMPARE(q.Inteiro(QStringLiteral("Ordem_Fornecedor")), fornecedor);
            QVERIFY(!q.Proximo());
        }

        // Edit by key; inactivation kept; numbers stored as numbers.
        TContaBancaria e = b;
        e.Ordem = gb.Ordem;
        // "0099" is saved as the number 99, so the leading zeros are dropped.
        e.NumConta = QStringLiteral("0099");
        e.Inativo = true;
        QCOMPARE(contas.Gravar(e).Codigo, 2);
        QCOMPARE(Valor(QStringLiteral("Select NumConta From KV_Contas_Bancarias Where Ordem = :o"),
                       {{QStringLiteral("o"), gb.Ordem}}).toInt(), 99);
        QCOMPARE(Valor(QStringLiteral("Select Inativo From KV_Contas_Bancarias Where Ordem = :o"),
                       {{QStringLiteral("o"), gb.Ordem}}).toInt(), 1);
        // Editing the second account leaves the first one unchanged.
        QCOMPARE(Valor(QStringLiteral("Select NumConta From KV_Contas_Bancarias Where Ordem = :o"),
                       {{QStringLiteral("o"), ga.Ordem}}).toInt(), 12345);

        // An account whose bank is gone is not listed.
        Executar(QStringLiteral("Delete From KV_Bancos"));
        // With the bank rows deleted, the listing is empty even though both accounts remain.
        QVERIFY(!contas.Pesquisar(QString()).Proximo());
    }

    void fornecedores()
    {
        TFornecedores f(C(), FSessao);
        TFornecedor novo;
        novo.Nome = QStringLiteral("  ");
        TGravacao g = f.Gravar(novo);
        // A blank supplier name gets its own message, different from the other catalogues.
        QCOMPARE(g.Mensagem, QStringLiteral("Nome obrigatório!"));
        QCOMPARE(g.Campo, QStringLiteral("edt_nome"));

        // With code 41 taken, the next supplier receives 42, one above the highest code.
        Inserir(QStringLiteral("KV_Clinica_Fornecedor"), 41, QStringLiteral("EXISTENTE"));
        novo.Nome = QStringLiteral("O'BRIEN & FILHOS");
        novo.Pessoa = QStringLiteral("J");
        // The punctuation is removed before saving, so only the digits are stored; the CEP below
        // is handled the same way.
        novo.CPF_CNPJ = QStringLiteral("12.345.678.0001-95");
        novo.Cep = QStringLiteral("01001-000");
        novo.Estado = QStringLiteral("SP");
        novo.Chave_Pix = QStringLiteral("pix@exemplo.com");
        g = f.Gravar(novo);
        QVERIFY(g.Ok);
        QCOMPARE(g.Codigo, 42);
        TConsulta q = f.Pesquisar(QStringLiteral("42"), TStatusPesquisa::Ativos, false);
        QVERIFY(q.Proximo());
        QCOMPARE(q.Texto(QStringLiteral("Nome")), novo.Nome);
        QCOMPARE(q.Texto(QStringLiteral("CPF_CNPJ")), QStringLiteral("12345678000195"));
        QCOMPARE(q.Texto(QStringLiteral("Cep")), QStringLiteral("01001000"));
        QCOMPARE(q.Texto(QStringLiteral("Chave_Pix")), novo.Chave_Pix);
        // A new supplier is listed as active, shown as "Não".
        QCOMPARE(q.Texto(QStringLiteral("Inativo")), QStringLiteral("Não"));
        // The registration date is filled in by the save.
        QVERIFY(!q.DataHora(QStringLiteral("Data_Cadastro")).isNull());

        TFornecedor editado = novo;
        editado.Ordem = g.Ordem;
        // Edits by Ordem, so the row keeps code 42 and supplier 41 stays "EXISTENTE".
        editado.Codigo = QStringLiteral("41");   // never reaches the other supplier
        editado.Pessoa = QStringLiteral("F");
        editado.CPF_CNPJ = QStringLiteral("529.982.247-25");
        editado.Inativo = true;
        QCOMPARE(f.Gravar(editado).Codigo, 42);
        QCOMPARE(Valor(QStringLiteral("Select CPF_CNPJ From KV_Clinica_Fornecedor Where Codigo = 42")).toString(),
                 QStringLiteral("52998224725"));
        QCOMPARE(Valor(QStringLiteral("Select Nome From KV_Clinica_Fornecedor Where Codigo = 41")).toString(),
                 QStringLiteral("EXISTENTE"));
        QCOMPARE(f.BuscarPorCodigo(QStringLiteral("42")).Ordem, g.Ordem);
        // A non-numeric code finds nothing.
        QVERIFY(!f.BuscarPorCodigo(QStringLiteral("x")).Achou());
    }

    void deveBuscarCep_data()
    {
        // A lookup is due when the digits differ from the current CEP, or when the CEP is the same
        // but both address and neighbourhood are blank, and " " counts as blank. It is not due for
        // empty digits, or for the same CEP with either field filled.
        QTest::addColumn<QString>("digitos");
        QTest::addColumn<QString>("atual");
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<QString>("bairro");
        QTest::addColumn<bool>("busca");
        QTest::newRow("novo-codigo") << "01001000" << "" << "" << "" << true;
        QTest::newRow("outro-codigo") << "01001000" << "20040002" << "RUA A" << "CENTRO" << true;
        QTest::newRow("mesmo-com-endereco") << "01001000" << "01001000" << "RUA A" << "" << false;
        QTest::newRow("mesmo-com-bairro") << "01001000" << "01001000" << "" << "SE" << false;
        QTest::newRow("mesmo-sem-endereco") << "01001000" << "01001000" << " " << "" << true;
        QTest::newRow("vazio") << "" << "" << "" << "" << false;
    }
    void deveBuscarCep()
    {
        QFETCH(QString, digitos);
        QFETCH(QString, atual);
        QFETCH(QString, endereco);
        QFETCH(QString, bairro);
        QFETCH(bool, busca);
        // DeveBuscarCep is static and needs no database.
        QCOMPARE(TFornecedores::DeveBuscarCep(digitos, atual, endereco, bairro), busca);
    }
};

// Creates a QCoreApplication without a GUI and runs every private slot of TstCatalogos.
QTEST_GUILESS_MAIN(TstCatalogos)
#include "tst_catalogos.moc"
