// A registration form on scripted services: manual clock, scripted boxes and print dialogs, a fake URL
// opener, and a count of how often the form ended the program.
#pragma once

#include "registration/TBrovik.h"
#include "support/FakePrintDialogs.h"
#include "support/TestEnvironment.h"

#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

class BrovikFixture : public ::testing::Test {
protected:
    BrovikFixture()
    {
        env.clock.setLocal(2026, 3, 9, 14, 5, 7);
        services.clock = &env.clock;
        services.locale.shortDateFormat = "dd.MM.yyyy";
        services.locale.longTimeFormat = "HH:mm:ss";
        services.messageBoxes = &env.messageBoxes;
        services.urlOpener = &env.urlOpener;
        services.printDialogs = &printDialogs;
        services.endProgram = [this] { ++programEnds; };
    }

    TBrovik& openForm()
    {
        form = std::make_unique<TBrovik>(services);
        form->show();
        return *form;
    }

    // The customer of the filled-form tests: reserved characters, blanks, a line break inside an edit
    // and letters outside ASCII.
    void fillForm(TBrovik& f)
    {
        f.SerNum->setText("ZKV-7100_A #42");
        f.Name->setText(QString::fromUtf8("Jürgen O'Brien"));
        f.Company->setText(QString::fromUtf8("Müller & Söhne #1"));
        f.CustNum->setText("100%");
        f.Address->setText(QString::fromUtf8("Hauptstraße 5\nHinterhaus"));
        f.Address2->setText(QString::fromUtf8("c/o Łukasz = lab?"));
        f.City->setText(QString::fromUtf8("Zürich"));
        f.State->setText(QString::fromUtf8("東京 €"));
        f.ZIP->setText("8001");
        f.Country->setText("Schweiz/Suisse");
        f.Phone->setText("+41 44 555 01 02");
        f.Fax->setText("");
        f.Email->setText("j.mueller+reg~1@example.com");
    }

    TestEnvironment env;
    FakePrintDialogs printDialogs;
    BrovikServices services;
    int programEnds = 0;
    std::unique_ptr<TBrovik> form;
};
