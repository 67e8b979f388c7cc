<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AlreadyEncryptedSheet</name>
    <message>
        <source>Already Encrypted</source>
        <translation>Bereits verschlüsselt</translation>
    </message>
    <message>
        <source>The source text is already encrypted.</source>
        <translation>Der Ausgangstext ist bereits verschlüsselt.</translation>
    </message>
    <message>
        <source>An encrypted text is not encrypted a second time. Choose Decrypt to decrypt it.</source>
        <translation>Ein verschlüsselter Text wird nicht ein zweites Mal verschlüsselt. Wählen Sie „Entschlüsseln“, um ihn zu entschlüsseln.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Closes this message</source>
        <translation>Schließt diese Meldung</translation>
    </message>
</context>
<context>
    <name>EmptyNumericalSequenceSheet</name>
    <message>
        <source>Empty Numerical Sequence</source>
        <translation>Leere Zahlenfolge</translation>
    </message>
    <message>
        <source>The numerical sequence holds no operation.</source>
        <translation>Die Zahlenfolge enthält keinen Rechenschritt.</translation>
    </message>
    <message>
        <source>Insert at least one operation into the sequence, then try again.</source>
        <translation>Fügen Sie der Zahlenfolge mindestens einen Rechenschritt hinzu und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Closes this message</source>
        <translation>Schließt diese Meldung</translation>
    </message>
</context>
<context>
    <name>EmptyPasswordSheet</name>
    <message>
        <source>No Password</source>
        <translation>Kein Passwort</translation>
    </message>
    <message>
        <source>No password has been typed.</source>
        <translation>Es wurde kein Passwort eingegeben.</translation>
    </message>
    <message>
        <source>Type a password in the password field, then try again.</source>
        <translation>Geben Sie ein Passwort in das Passwortfeld ein und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Closes this message</source>
        <translation>Schließt diese Meldung</translation>
    </message>
</context>
<context>
    <name>EmptySourceTextSheet</name>
    <message>
        <source>No Source Text</source>
        <translation>Kein Ausgangstext</translation>
    </message>
    <message>
        <source>The source text is empty.</source>
        <translation>Der Ausgangstext ist leer.</translation>
    </message>
    <message>
        <source>Type or paste the text to encrypt or decrypt into the source text view.</source>
        <translation>Geben Sie den zu ver- oder entschlüsselnden Text in das Feld des Ausgangstexts ein oder fügen Sie ihn dort ein.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Closes this message</source>
        <translation>Schließt diese Meldung</translation>
    </message>
</context>
<context>
    <name>FailureSheet</name>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>The text could not be encrypted or decrypted.</source>
        <translation>Der Text konnte nicht ver- oder entschlüsselt werden.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Closes this message</source>
        <translation>Schließt diese Meldung</translation>
    </message>
</context>
<context>
    <name>FileProgressDialog</name>
    <message>
        <source>Vornik</source>
        <translation>Vornik</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Stops the cipher program; nothing is written</source>
        <translation>Hält das Verschlüsselungsprogramm an; es wird nichts geschrieben</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Vornik</source>
        <translation>Vornik</translation>
    </message>
    <message>
        <source>The application icon</source>
        <translation>Das Symbol der Anwendung</translation>
    </message>
    <message>
        <source>Encryption method</source>
        <translation>Verschlüsselungsmethode</translation>
    </message>
    <message>
        <source>By p&amp;assword</source>
        <translation>Mit Pass&amp;wort</translation>
    </message>
    <message>
        <source>By numerical se&amp;quence</source>
        <translation>Mit &amp;Zahlenfolge</translation>
    </message>
    <message>
        <source>&amp;Source text:</source>
        <translation>&amp;Ausgangstext:</translation>
    </message>
    <message>
        <source>Source text</source>
        <translation>Ausgangstext</translation>
    </message>
    <message>
        <source>The text to encrypt or decrypt</source>
        <translation>Der zu ver- oder entschlüsselnde Text</translation>
    </message>
    <message>
        <source>&amp;Destination text:</source>
        <translation>Ziel&amp;text:</translation>
    </message>
    <message>
        <source>Destination text</source>
        <translation>Zieltext</translation>
    </message>
    <message>
        <source>The result of the last encryption or decryption</source>
        <translation>Das Ergebnis der letzten Ver- oder Entschlüsselung</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Encrypt File…</source>
        <translation>Datei &amp;verschlüsseln…</translation>
    </message>
    <message>
        <source>&amp;Decrypt File…</source>
        <translation>Datei &amp;entschlüsseln…</translation>
    </message>
    <message>
        <source>&amp;Read Numerical Sequence from XML…</source>
        <translation>Zahlenfolge aus XML &amp;lesen…</translation>
    </message>
    <message>
        <source>&amp;Write Numerical Sequence to XML…</source>
        <translation>Zahlenfolge als &amp;XML schreiben…</translation>
    </message>
    <message>
        <source>Write Numerical Sequence to &amp;Plain Text…</source>
        <translation>Zahlenfolge als reinen &amp;Text schreiben…</translation>
    </message>
    <message>
        <source>Pr&amp;int…</source>
        <translation>&amp;Drucken…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Ctrl+Shift+S</source>
        <translation>Ctrl+Shift+S</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <source>Ctrl+E</source>
        <translation>Ctrl+E</translation>
    </message>
    <message>
        <source>Ctrl+D</source>
        <translation>Ctrl+D</translation>
    </message>
    <message>
        <source>Encrypt F&amp;older…</source>
        <translation>&amp;Ordner verschlüsseln…</translation>
    </message>
    <message>
        <source>Ctrl+Shift+E</source>
        <translation>Ctrl+Shift+E</translation>
    </message>
    <message>
        <source>Decrypt Fo&amp;lder…</source>
        <translation>Ord&amp;ner entschlüsseln…</translation>
    </message>
    <message>
        <source>Ctrl+Shift+D</source>
        <translation>Ctrl+Shift+D</translation>
    </message>
</context>
<context>
    <name>NotEncryptedSheet</name>
    <message>
        <source>Not Encrypted</source>
        <translation>Nicht verschlüsselt</translation>
    </message>
    <message>
        <source>The source text is not encrypted.</source>
        <translation>Der Ausgangstext ist nicht verschlüsselt.</translation>
    </message>
    <message>
        <source>Only a text that was encrypted can be decrypted. Choose Encrypt to encrypt it.</source>
        <translation>Nur ein verschlüsselter Text kann entschlüsselt werden. Wählen Sie „Verschlüsseln“, um ihn zu verschlüsseln.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Closes this message</source>
        <translation>Schließt diese Meldung</translation>
    </message>
</context>
<context>
    <name>PasswordConfirmationDialog</name>
    <message>
        <source>Confirm Password</source>
        <translation>Passwort bestätigen</translation>
    </message>
    <message>
        <source>Type the password once more. A file encrypted with a mistyped password cannot be opened by anyone.</source>
        <translation>Geben Sie das Passwort noch einmal ein. Eine mit einem vertippten Passwort verschlüsselte Datei kann niemand mehr öffnen.</translation>
    </message>
    <message>
        <source>&amp;Password again:</source>
        <translation>&amp;Passwort wiederholen:</translation>
    </message>
    <message>
        <source>Password again</source>
        <translation>Passwort wiederholen</translation>
    </message>
    <message>
        <source>The password typed once more, to confirm it before the files are encrypted</source>
        <translation>Das Passwort noch einmal, um es zu bestätigen, bevor die Dateien verschlüsselt werden</translation>
    </message>
</context>
<context>
    <name>VNByNumericalSequenceBox</name>
    <message>
        <source>By numerical sequence</source>
        <translation>Mit Zahlenfolge</translation>
    </message>
    <message>
        <source>Caption of the starting number</source>
        <translation>Beschriftung der Startzahl</translation>
    </message>
    <message>
        <source>Starting number</source>
        <translation>Startzahl</translation>
    </message>
    <message>
        <source>Starting number stepper</source>
        <translation>Pfeile der Startzahl</translation>
    </message>
    <message>
        <source>Caption of the operation pop-up</source>
        <translation>Beschriftung der Auswahl der Rechenart</translation>
    </message>
    <message>
        <source>The operation of the next entry</source>
        <translation>Die Rechenart des nächsten Eintrags</translation>
    </message>
    <message>
        <source>Add by</source>
        <translation>Plus</translation>
    </message>
    <message>
        <source>Subtract by</source>
        <translation>Minus</translation>
    </message>
    <message>
        <source>Multiply by</source>
        <translation>Mal</translation>
    </message>
    <message>
        <source>Divide by</source>
        <translation>Geteilt durch</translation>
    </message>
    <message>
        <source>Caption of the value of the next entry</source>
        <translation>Beschriftung des Werts des nächsten Eintrags</translation>
    </message>
    <message>
        <source>Operation value</source>
        <translation>Wert des Rechenschritts</translation>
    </message>
    <message>
        <source>Operation value stepper</source>
        <translation>Pfeile des Werts</translation>
    </message>
    <message>
        <source>Steps the value of the next entry</source>
        <translation>Ändert den Wert des nächsten Eintrags schrittweise</translation>
    </message>
    <message>
        <source>Appends the operation and value to the sequence</source>
        <translation>Hängt Rechenart und Wert an die Zahlenfolge an</translation>
    </message>
    <message>
        <source>At most 10 operations</source>
        <translation>Höchstens 10 Schritte</translation>
    </message>
    <message>
        <source>The sequence holds at most ten operations</source>
        <translation>Die Zahlenfolge enthält höchstens zehn Rechenschritte</translation>
    </message>
    <message>
        <source>Sequence</source>
        <translation>Zahlenfolge</translation>
    </message>
    <message>
        <source>The operations of the sequence, applied from top to bottom</source>
        <translation>Die Rechenschritte der Zahlenfolge, von oben nach unten angewandt</translation>
    </message>
    <message>
        <source>Caption of the encrypt or decrypt pop-up</source>
        <translation>Beschriftung der Auswahl zwischen Ver- und Entschlüsseln</translation>
    </message>
    <message>
        <source>Whether to encrypt or decrypt the source text</source>
        <translation>Ob der Ausgangstext ver- oder entschlüsselt wird</translation>
    </message>
    <message>
        <source>Encrypt</source>
        <translation>Verschlüsseln</translation>
    </message>
    <message>
        <source>Decrypt</source>
        <translation>Entschlüsseln</translation>
    </message>
    <message>
        <source>Encrypts or decrypts the source text with the password of the sequence</source>
        <translation>Ver- oder entschlüsselt den Ausgangstext mit dem Passwort der Zahlenfolge</translation>
    </message>
    <message>
        <source>Starting &amp;number:</source>
        <translation>&amp;Startzahl:</translation>
    </message>
    <message>
        <source>The starting number of the sequence, as typed; Up and Down step it</source>
        <translation>Die Startzahl der Zahlenfolge, wie eingegeben; die Pfeiltasten ändern sie schrittweise</translation>
    </message>
    <message>
        <source>Steps the starting number</source>
        <translation>Ändert die Startzahl schrittweise</translation>
    </message>
    <message>
        <source>Ope&amp;ration:</source>
        <translation>&amp;Rechenart:</translation>
    </message>
    <message>
        <source>&amp;Value:</source>
        <translation>W&amp;ert:</translation>
    </message>
    <message>
        <source>The value of the next entry, as typed; Up and Down step it, Return inserts it</source>
        <translation>Der Wert des nächsten Eintrags, wie eingegeben; die Pfeiltasten ändern ihn schrittweise, die Eingabetaste fügt ihn ein</translation>
    </message>
    <message>
        <source>&amp;Insert</source>
        <translation>E&amp;infügen</translation>
    </message>
    <message>
        <source>Re&amp;move</source>
        <translation>Entfer&amp;nen</translation>
    </message>
    <message>
        <source>Removes the selected entry from the sequence (Delete in the table)</source>
        <translation>Entfernt den ausgewählten Eintrag aus der Zahlenfolge (Entf in der Tabelle)</translation>
    </message>
    <message>
        <source>A&amp;ction:</source>
        <translation>V&amp;organg:</translation>
    </message>
    <message>
        <source>Perf&amp;orm</source>
        <translation>Aus&amp;führen</translation>
    </message>
</context>
<context>
    <name>VNByPasswordBox</name>
    <message>
        <source>By password</source>
        <translation>Mit Passwort</translation>
    </message>
    <message>
        <source>Encrypts or decrypts the source text with a password</source>
        <translation>Ver- oder entschlüsselt den Ausgangstext mit einem Passwort</translation>
    </message>
    <message>
        <source>Encryption / decryption &amp;password:</source>
        <translation>&amp;Passwort zum Ver- und Entschlüsseln:</translation>
    </message>
    <message>
        <source>The password that encrypts or decrypts the source text</source>
        <translation>Das Passwort, mit dem der Ausgangstext ver- oder entschlüsselt wird</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>The password, as typed; Return encrypts or decrypts</source>
        <translation>Das Passwort, wie eingegeben; die Eingabetaste ver- oder entschlüsselt</translation>
    </message>
    <message>
        <source>Show or hide the password</source>
        <translation>Passwort zeigen oder verbergen</translation>
    </message>
    <message>
        <source>Encrypt</source>
        <translation>Verschlüsseln</translation>
    </message>
    <message>
        <source>Decrypt</source>
        <translation>Entschlüsseln</translation>
    </message>
    <message>
        <source>Encrypt or decrypt the source text with the password</source>
        <translation>Den Ausgangstext mit dem Passwort ver- oder entschlüsseln</translation>
    </message>
    <message>
        <source>Encrypts or decrypts the source text with the password into the destination text</source>
        <translation>Ver- oder entschlüsselt den Ausgangstext mit dem Passwort in den Zieltext</translation>
    </message>
    <message>
        <source>Ac&amp;tion:</source>
        <translation>&amp;Vorgang:</translation>
    </message>
    <message>
        <source>Caption of the encrypt or decrypt pop-up</source>
        <translation>Beschriftung der Auswahl zwischen Ver- und Entschlüsseln</translation>
    </message>
    <message>
        <source>Whether to encrypt or decrypt the source text</source>
        <translation>Ob der Ausgangstext ver- oder entschlüsselt wird</translation>
    </message>
    <message>
        <source>Sho&amp;w</source>
        <translation>Zei&amp;gen</translation>
    </message>
    <message>
        <source>Perf&amp;orm</source>
        <translation>Aus&amp;führen</translation>
    </message>
    <message>
        <source>How hard the typed password is to guess</source>
        <translation>Wie schwer das eingegebene Passwort zu erraten ist</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Encrypts and decrypts texts and files with a password.</source>
        <translation>Ver- und entschlüsselt Texte und Dateien mit einem Passwort.</translation>
    </message>
    <message>
        <source>Files or folders to encrypt, or to decrypt when every file among them is named *.crypt or *.age. The window opens ready for them: type the password and press Return. Several files or a folder go as one batch.</source>
        <translation>Dateien oder Ordner zum Verschlüsseln, oder zum Entschlüsseln, wenn jede Datei darunter auf .crypt oder .age endet. Das Fenster öffnet sich dafür bereit: Passwort eingeben und die Eingabetaste drücken. Mehrere Dateien oder ein Ordner werden in einem Durchgang bearbeitet.</translation>
    </message>
    <message>
        <source>vornik: no display found: set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland), or start it in a desktop session</source>
        <translation>vornik: keine Anzeige gefunden: DISPLAY (X11) oder WAYLAND_DISPLAY (Wayland) setzen oder in einer Desktop-Sitzung starten</translation>
    </message>
    <message>
        <source>Encrypt the FILEs, whatever their names.</source>
        <translation>Die angegebenen Dateien verschlüsseln, unabhängig von ihren Namen.</translation>
    </message>
    <message>
        <source>Decrypt the FILEs, whatever their names.</source>
        <translation>Die angegebenen Dateien entschlüsseln, unabhängig von ihren Namen.</translation>
    </message>
    <message>
        <source>--encrypt and --decrypt exclude each other.</source>
        <translation>--encrypt und --decrypt schließen einander aus.</translation>
    </message>
    <message>
        <source>--%1 needs at least one FILE.</source>
        <translation>--%1 braucht mindestens eine Datei (FILE).</translation>
    </message>
</context>
<context>
    <name>vornik::app::AboutDialog</name>
    <message>
        <source>About Vornik</source>
        <translation>Über Vornik</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;About Vornik</source>
        <translation>&amp;Über Vornik</translation>
    </message>
    <message>
        <source>About &amp;Qt</source>
        <translation>Über &amp;Qt</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Vornik %1&lt;/h3&gt;&lt;p&gt;Encrypts and decrypts texts and files with a password, or with a password derived from a numerical sequence.&lt;/p&gt;&lt;p&gt;A copy of a text that is not encrypted is marked for clipboard managers not to keep it, and Vornik clears it from the clipboard after %5 seconds and when it quits. A copy of an encrypted text is an ordinary copy.&lt;/p&gt;&lt;p&gt;Built with these libraries:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;Qt %2, GNU Lesser General Public License version 3 (LGPL-3.0)&lt;/li&gt;&lt;li&gt;libsodium %3, ISC licence (in the cipher program)&lt;/li&gt;&lt;li&gt;OpenSSL libcrypto %4, Apache License 2.0 (in the cipher program)&lt;/li&gt;&lt;li&gt;libzxcvbn, MIT licence (the estimate of a password&apos;s strength)&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;h3&gt;Vornik %1&lt;/h3&gt;&lt;p&gt;Ver- und entschlüsselt Texte und Dateien mit einem Passwort oder mit einem aus einer Zahlenfolge abgeleiteten Passwort.&lt;/p&gt;&lt;p&gt;Eine Kopie eines unverschlüsselten Textes ist für Zwischenablage-Verwalter als nicht aufzubewahren gekennzeichnet, und Vornik leert die Zwischenablage davon nach %5 Sekunden und beim Beenden. Eine Kopie eines verschlüsselten Textes ist eine gewöhnliche Kopie.&lt;/p&gt;&lt;p&gt;Erstellt mit diesen Bibliotheken:&lt;/p&gt;&lt;ul&gt;&lt;li&gt;Qt %2, GNU Lesser General Public License Version 3 (LGPL-3.0)&lt;/li&gt;&lt;li&gt;libsodium %3, ISC-Lizenz (im Verschlüsselungsprogramm)&lt;/li&gt;&lt;li&gt;OpenSSL libcrypto %4, Apache License 2.0 (im Verschlüsselungsprogramm)&lt;/li&gt;&lt;li&gt;libzxcvbn, MIT-Lizenz (die Schätzung der Stärke eines Passworts)&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;Vornik is free software under the GNU General Public License, version 3 or later (GPL-3.0-or-later).&lt;/p&gt;</source>
        <translation>&lt;p&gt;Vornik ist freie Software unter der GNU General Public License, Version 3 oder später (GPL-3.0-or-later).&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;Homepage: &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;Webseite: &lt;a href=&quot;%1&quot;&gt;%2&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>vornik::app::ApplicationController</name>
    <message>
        <source>Source text › Perform with the chosen method</source>
        <translation>Ausgangstext › Mit dem gewählten Verfahren ausführen</translation>
    </message>
</context>
<context>
    <name>vornik::app::EditMenu</name>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>Alles a&amp;uswählen</translation>
    </message>
    <message>
        <source>U&amp;se Result as Source</source>
        <translation>Ergebnis als Ausgangs&amp;text verwenden</translation>
    </message>
    <message>
        <source>Puts the destination text into the source text view, to work on it further</source>
        <translation>Setzt den Zieltext in das Feld des Ausgangstexts, um damit weiterzuarbeiten</translation>
    </message>
</context>
<context>
    <name>vornik::app::EncryptionFormatChoice</name>
    <message>
        <source>Encrypt in the a&amp;ge Format</source>
        <translation>Im a&amp;ge-Format verschlüsseln</translation>
    </message>
    <message>
        <source>Texts and files are encrypted in the age format, which age and the programs that read it decrypt; decrypting reads either format</source>
        <translation>Texte und Dateien werden im age-Format verschlüsselt, das age und die Programme, die es lesen, entschlüsseln; beim Entschlüsseln wird jedes der beiden Formate gelesen</translation>
    </message>
</context>
<context>
    <name>vornik::app::HelpCommands</name>
    <message>
        <source>Vornik &amp;Help</source>
        <translation>Vornik-&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Keyboard Shortcuts</source>
        <translation>&amp;Tastenkürzel</translation>
    </message>
</context>
<context>
    <name>vornik::app::HelpWindow</name>
    <message>
        <source>Vornik Help</source>
        <translation>Vornik-Hilfe</translation>
    </message>
    <message>
        <source>en</source>
        <comment>the language of the help guide, as in resources/help/guide_&lt;language&gt;.html</comment>
        <translation>de</translation>
    </message>
</context>
<context>
    <name>vornik::app::PrintCommand</name>
    <message>
        <source>Nothing was printed</source>
        <translation>Es wurde nichts gedruckt</translation>
    </message>
    <message>
        <source>Printed the destination text to “%1”</source>
        <translation>Der Zieltext wurde in „%1“ gedruckt</translation>
    </message>
    <message>
        <source>Printed the destination text on %1</source>
        <translation>Der Zieltext wurde auf %1 gedruckt</translation>
    </message>
    <message>
        <source>The destination text was not printed</source>
        <translation>Der Zieltext wurde nicht gedruckt</translation>
    </message>
    <message>
        <source>The printer could not be started, or the file to print to could not be made.</source>
        <translation>Der Drucker konnte nicht gestartet oder die Datei, in die gedruckt werden sollte, nicht angelegt werden.</translation>
    </message>
    <message>
        <source>The destination text was not printed to “%1” (%2).</source>
        <translation>Der Zieltext wurde nicht in „%1“ gedruckt (%2).</translation>
    </message>
</context>
<context>
    <name>vornik::app::PrintOutputFile</name>
    <message>
        <source>it is not a regular file</source>
        <translation>sie ist keine gewöhnliche Datei</translation>
    </message>
</context>
<context>
    <name>vornik::app::SequenceFileCommands</name>
    <message>
        <source>Read numerical sequence from XML...</source>
        <translation>Zahlenfolge aus XML lesen...</translation>
    </message>
    <message>
        <source>XML sequence files (*.xml)</source>
        <translation>XML-Zahlenfolgen-Dateien (*.xml)</translation>
    </message>
    <message>
        <source>Write numerical sequence to XML...</source>
        <translation>Zahlenfolge als XML schreiben...</translation>
    </message>
    <message>
        <source>Write numerical sequence to plain text...</source>
        <translation>Zahlenfolge als reinen Text schreiben...</translation>
    </message>
    <message>
        <source>Plain text files (*.txt)</source>
        <translation>Textdateien (*.txt)</translation>
    </message>
    <message>
        <source>“%1” was not read: only XML sequence files, whose names end in “.xml”, can be read.</source>
        <translation>„%1“ wurde nicht gelesen: Nur XML-Zahlenfolgen-Dateien, deren Namen auf „.xml“ enden, können gelesen werden.</translation>
    </message>
    <message>
        <source>The sequence was not written: “%1” already exists, and the panel asked only about “%2”. Choose the name again.</source>
        <translation>Die Zahlenfolge wurde nicht geschrieben: „%1“ gibt es bereits, und der Dialog hat nur nach „%2“ gefragt. Wählen Sie den Namen erneut.</translation>
    </message>
    <message>
        <source>No sequence file was written: the numerical sequence holds no operation</source>
        <translation>Es wurde keine Zahlenfolgendatei geschrieben: Die Zahlenfolge enthält keinen Rechenschritt</translation>
    </message>
    <message>
        <source>No sequence file was read: none was chosen</source>
        <translation>Es wurde keine Zahlenfolgendatei gelesen: Es wurde keine gewählt</translation>
    </message>
    <message>
        <source>“%1” was not read: it is not there any more</source>
        <translation>„%1“ wurde nicht gelesen: Die Datei ist nicht mehr da</translation>
    </message>
    <message>
        <source>“%1” was not read: its name does not end in “.xml”</source>
        <translation>„%1“ wurde nicht gelesen: Der Name endet nicht auf „.xml“</translation>
    </message>
    <message>
        <source>“%1” was not read; the numerical sequence is as it was</source>
        <translation>„%1“ wurde nicht gelesen; die Zahlenfolge ist unverändert</translation>
    </message>
    <message>
        <source>Read the numerical sequence from “%1”: 1 operation</source>
        <translation>Zahlenfolge aus „%1“ gelesen: 1 Rechenschritt</translation>
    </message>
    <message>
        <source>Read the numerical sequence from “%1”: %2 operations</source>
        <translation>Zahlenfolge aus „%1“ gelesen: %2 Rechenschritte</translation>
    </message>
    <message>
        <source>No sequence file was written: no name was chosen</source>
        <translation>Es wurde keine Zahlenfolgendatei geschrieben: Es wurde kein Name gewählt</translation>
    </message>
    <message>
        <source>No sequence file was written</source>
        <translation>Es wurde keine Zahlenfolgendatei geschrieben</translation>
    </message>
    <message>
        <source>Wrote the numerical sequence to “%1”</source>
        <translation>Zahlenfolge in „%1“ geschrieben</translation>
    </message>
    <message>
        <source>“%1” was not written</source>
        <translation>„%1“ wurde nicht geschrieben</translation>
    </message>
</context>
<context>
    <name>vornik::app::ShortcutsDialog</name>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Keyboard shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Befehl</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Tasten</translation>
    </message>
</context>
<context>
    <name>vornik::app::SourceTextOperation</name>
    <message>
        <source>The source is an encrypted text: Decrypt chosen</source>
        <translation>Der Ausgangstext ist verschlüsselt: Entschlüsseln gewählt</translation>
    </message>
    <message>
        <source>The source is a plain text: Encrypt chosen</source>
        <translation>Der Ausgangstext ist unverschlüsselt: Verschlüsseln gewählt</translation>
    </message>
</context>
<context>
    <name>vornik::app::TextFile</name>
    <message>
        <source>“%1” could not be opened: %2.</source>
        <translation>„%1“ konnte nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>“%1” is not a regular file (it is a folder, a device or a pipe), so it cannot be opened as a text.</source>
        <translation>„%1“ ist keine gewöhnliche Datei (sondern ein Ordner, ein Gerät oder eine Pipe) und kann daher nicht als Text geöffnet werden.</translation>
    </message>
    <message>
        <source>“%1” is too large to open as a text (%2; at most %3). Encrypt it as a file with Encrypt File… instead.</source>
        <translation>„%1“ ist zu groß, um als Text geöffnet zu werden (%2; höchstens %3). Verschlüsseln Sie es stattdessen als Datei mit „Datei verschlüsseln…“.</translation>
    </message>
    <message>
        <source>“%1” could not be read: %2.</source>
        <translation>„%1“ konnte nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>“%1” is too large to open as a text (at most %2). Encrypt it as a file with Encrypt File… instead.</source>
        <translation>„%1“ ist zu groß, um als Text geöffnet zu werden (höchstens %2). Verschlüsseln Sie es stattdessen als Datei mit „Datei verschlüsseln…“.</translation>
    </message>
    <message>
        <source>“%1” is an encrypted file, not an encrypted text. Decrypt it with Decrypt File… instead.</source>
        <translation>„%1“ ist eine verschlüsselte Datei, kein verschlüsselter Text. Entschlüsseln Sie sie stattdessen mit „Datei entschlüsseln…“.</translation>
    </message>
    <message>
        <source>“%1” is not a text: it holds bytes that no text has. Encrypt it as a file with Encrypt File… instead.</source>
        <translation>„%1“ ist kein Text: Die Datei enthält Bytes, die in keinem Text vorkommen. Verschlüsseln Sie sie stattdessen als Datei mit „Datei verschlüsseln…“.</translation>
    </message>
</context>
<context>
    <name>vornik::app::TextFileCommands</name>
    <message>
        <source>Open &amp;Text…</source>
        <translation>Text ö&amp;ffnen…</translation>
    </message>
    <message>
        <source>Puts the content of a text file into the source text view</source>
        <translation>Übernimmt den Inhalt einer Textdatei in den Ausgangstext</translation>
    </message>
    <message>
        <source>Save Result &amp;As…</source>
        <translation>Ergebnis speichern &amp;unter…</translation>
    </message>
    <message>
        <source>Writes the destination text to a file</source>
        <translation>Schreibt den Zieltext in eine Datei</translation>
    </message>
    <message>
        <source>Open text...</source>
        <translation>Text öffnen...</translation>
    </message>
    <message>
        <source>Text files (*.txt *.crypt *.asc *.md)</source>
        <translation>Textdateien (*.txt *.crypt *.asc *.md)</translation>
    </message>
    <message>
        <source>Save result as...</source>
        <translation>Ergebnis speichern unter...</translation>
    </message>
    <message>
        <source>The result was not saved to “%1”: %2.</source>
        <translation>Das Ergebnis wurde nicht in „%1“ gespeichert: %2.</translation>
    </message>
    <message>
        <source>Saved the result to “%1”: %2 characters</source>
        <translation>Ergebnis in „%1“ gespeichert: %2 Zeichen</translation>
    </message>
    <message>
        <source>text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>“%1” was not opened</source>
        <translation>„%1“ wurde nicht geöffnet</translation>
    </message>
    <message>
        <source>The result was not saved to “%1”</source>
        <translation>Das Ergebnis wurde nicht in „%1“ gespeichert</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Opened “%1”: %2 characters. %3</source>
        <translation>„%1“ geöffnet: %2 Zeichen. %3</translation>
    </message>
</context>
<context>
    <name>vornik::cipher::CipherFailure</name>
    <message>
        <source>the cipher program could not be started</source>
        <translation>das Verschlüsselungsprogramm konnte nicht gestartet werden</translation>
    </message>
    <message>
        <source>cancelled, nothing was changed</source>
        <translation>abgebrochen, es wurde nichts geändert</translation>
    </message>
    <message>
        <source>cancelled, nothing was written</source>
        <translation>abgebrochen, es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>the password is wrong, or the encrypted text is damaged</source>
        <translation>das Passwort ist falsch, oder der verschlüsselte Text ist beschädigt</translation>
    </message>
    <message>
        <source>the password is wrong, or the file is damaged</source>
        <translation>das Passwort ist falsch, oder die Datei ist beschädigt</translation>
    </message>
    <message>
        <source>the text is not recognised as an encrypted text</source>
        <translation>der Text wird nicht als verschlüsselter Text erkannt</translation>
    </message>
    <message>
        <source>the file is not encrypted, or not in a form this program reads</source>
        <translation>die Datei ist nicht verschlüsselt oder nicht in einer Form, die dieses Programm liest</translation>
    </message>
    <message>
        <source>a file could not be read or written</source>
        <translation>eine Datei konnte nicht gelesen oder geschrieben werden</translation>
    </message>
    <message>
        <source>the cipher program refused it</source>
        <translation>das Verschlüsselungsprogramm hat sie abgelehnt</translation>
    </message>
    <message>
        <source>the cipher program stopped unexpectedly</source>
        <translation>das Verschlüsselungsprogramm wurde unerwartet beendet</translation>
    </message>
    <message>
        <source>the cipher program was interrupted</source>
        <translation>das Verschlüsselungsprogramm wurde unterbrochen</translation>
    </message>
    <message>
        <source>the cipher program reported success, but wrote no result</source>
        <translation>das Verschlüsselungsprogramm meldete Erfolg, hat aber kein Ergebnis geschrieben</translation>
    </message>
    <message>
        <source>the cipher program reported success, but the file is not there</source>
        <translation>das Verschlüsselungsprogramm meldete Erfolg, aber die Datei ist nicht da</translation>
    </message>
    <message>
        <source>the text holds a broken character (half of a character pair, with no form in any encoding), so it was not encrypted</source>
        <translation>der Text enthält ein fehlerhaftes Zeichen (die Hälfte eines Zeichenpaars, ohne Form in irgendeiner Kodierung) und wurde deshalb nicht verschlüsselt</translation>
    </message>
    <message>
        <source>the cipher program failed</source>
        <translation>das Verschlüsselungsprogramm ist gescheitert</translation>
    </message>
    <message>
        <source>%1 is missing</source>
        <translation>%1 fehlt</translation>
    </message>
    <message>
        <source>%1 is not an executable program</source>
        <translation>%1 ist kein ausführbares Programm</translation>
    </message>
    <message>
        <source>status %1</source>
        <translation>Status %1</translation>
    </message>
</context>
<context>
    <name>vornik::cipher::CipherToolRun</name>
    <message>
        <source>not an absolute path</source>
        <translation>kein absoluter Pfad</translation>
    </message>
</context>
<context>
    <name>vornik::cipher::CryptPlanCall</name>
    <message>
        <source>the cipher program did not say which files it would write</source>
        <translation>das Verschlüsselungsprogramm hat nicht gesagt, welche Dateien es schreiben würde</translation>
    </message>
</context>
<context>
    <name>vornik::cipher::FileOutcomeText</name>
    <message>
        <source>1 file</source>
        <translation>1 Datei</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 Dateien</translation>
    </message>
    <message>
        <source>Not encrypted, file not written: %1 (%2)</source>
        <translation>Nicht verschlüsselt, Datei nicht geschrieben: %1 (%2)</translation>
    </message>
    <message>
        <source>Not decrypted, file not written: %1 (%2)</source>
        <translation>Nicht entschlüsselt, Datei nicht geschrieben: %1 (%2)</translation>
    </message>
    <message>
        <source>1 file was not tried: the password was wrong for a file encrypted with the same key</source>
        <translation>1 Datei wurde nicht versucht: das Passwort war falsch für eine Datei, die mit demselben Schlüssel verschlüsselt ist</translation>
    </message>
    <message>
        <source>%1 files were not tried: the password was wrong for a file encrypted with the same key</source>
        <translation>%1 Dateien wurden nicht versucht: das Passwort war falsch für eine Datei, die mit demselben Schlüssel verschlüsselt ist</translation>
    </message>
    <message>
        <source>1 whose result exists</source>
        <translation>1 mit schon vorhandenem Ergebnis</translation>
    </message>
    <message>
        <source>%1 whose results exist</source>
        <translation>%1 mit schon vorhandenem Ergebnis</translation>
    </message>
    <message>
        <source>%1 already encrypted</source>
        <translation>%1 schon verschlüsselt</translation>
    </message>
    <message>
        <source>1 symbolic link</source>
        <translation>1 symbolischer Link</translation>
    </message>
    <message>
        <source>%1 symbolic links</source>
        <translation>%1 symbolische Links</translation>
    </message>
    <message>
        <source>1 special file</source>
        <translation>1 Spezialdatei</translation>
    </message>
    <message>
        <source>%1 special files</source>
        <translation>%1 Spezialdateien</translation>
    </message>
    <message>
        <source>1 unreadable folder</source>
        <translation>1 unlesbarer Ordner</translation>
    </message>
    <message>
        <source>%1 unreadable folders</source>
        <translation>%1 unlesbare Ordner</translation>
    </message>
    <message>
        <source>%1 missing</source>
        <translation>%1 nicht vorhanden</translation>
    </message>
    <message>
        <source>Nothing encrypted: %1</source>
        <translation>Nichts verschlüsselt: %1</translation>
    </message>
    <message>
        <source>Nothing decrypted: %1</source>
        <translation>Nichts entschlüsselt: %1</translation>
    </message>
    <message>
        <source>No file to encrypt</source>
        <translation>Keine Datei zum Verschlüsseln</translation>
    </message>
    <message>
        <source>No file to decrypt</source>
        <translation>Keine Datei zum Entschlüsseln</translation>
    </message>
    <message>
        <source>Cancelled: %1 of %2 encrypted</source>
        <translation>Abgebrochen: %1 von %2 verschlüsselt</translation>
    </message>
    <message>
        <source>Cancelled: %1 of %2 decrypted</source>
        <translation>Abgebrochen: %1 von %2 entschlüsselt</translation>
    </message>
    <message>
        <source>Encrypted %1</source>
        <translation>Verschlüsselt: %1</translation>
    </message>
    <message>
        <source>Decrypted %1</source>
        <translation>Entschlüsselt: %1</translation>
    </message>
    <message>
        <source>Encrypted %1 of %2</source>
        <translation>%1 von %2 verschlüsselt</translation>
    </message>
    <message>
        <source>Decrypted %1 of %2</source>
        <translation>%1 von %2 entschlüsselt</translation>
    </message>
    <message>
        <source>, %1 failed</source>
        <translation>, %1 fehlgeschlagen</translation>
    </message>
    <message>
        <source>, %1 not tried</source>
        <translation>, %1 nicht versucht</translation>
    </message>
    <message>
        <source>, %1 skipped</source>
        <translation>, %1 übersprungen</translation>
    </message>
    <message>
        <source>Encrypted “%1” to “%2”</source>
        <translation>„%1“ in „%2“ verschlüsselt</translation>
    </message>
    <message>
        <source>Decrypted “%1” to “%2”</source>
        <translation>„%1“ in „%2“ entschlüsselt</translation>
    </message>
    <message>
        <source>; warning: %1</source>
        <translation>; Warnung: %1</translation>
    </message>
    <message>
        <source>Cancelled: “%1” was not written</source>
        <translation>Abgebrochen: „%1“ wurde nicht geschrieben</translation>
    </message>
    <message>
        <source>“%1” was not encrypted: %2</source>
        <translation>„%1“ wurde nicht verschlüsselt: %2</translation>
    </message>
    <message>
        <source>“%1” was not decrypted: %2</source>
        <translation>„%1“ wurde nicht entschlüsselt: %2</translation>
    </message>
    <message>
        <source>Encrypting %1 from:</source>
        <translation>%1 werden verschlüsselt aus:</translation>
    </message>
    <message>
        <source>Decrypting %1 from:</source>
        <translation>%1 werden entschlüsselt aus:</translation>
    </message>
    <message>
        <source>Left untouched by Cancel: %1</source>
        <translation>Wegen Abbruch unberührt: %1</translation>
    </message>
    <message>
        <source>Skipped: %1</source>
        <translation>Übersprungen: %1</translation>
    </message>
    <message>
        <source>%1
File: %2</source>
        <translation>%1
Datei: %2</translation>
    </message>
    <message>
        <source>Encryption finished</source>
        <translation>Verschlüsselung beendet</translation>
    </message>
    <message>
        <source>Decryption finished</source>
        <translation>Entschlüsselung beendet</translation>
    </message>
    <message>
        <source>Encrypting “%1”…</source>
        <translation>„%1“ wird verschlüsselt…</translation>
    </message>
    <message>
        <source>Decrypting “%1”…</source>
        <translation>„%1“ wird entschlüsselt…</translation>
    </message>
    <message>
        <source>Encrypting %1 files…</source>
        <translation>%1 Dateien werden verschlüsselt…</translation>
    </message>
    <message>
        <source>Decrypting %1 files…</source>
        <translation>%1 Dateien werden entschlüsselt…</translation>
    </message>
    <message>
        <source>Nothing was encrypted or decrypted: no password has been typed</source>
        <translation>Es wurde nichts ver- oder entschlüsselt: Es wurde kein Passwort eingegeben</translation>
    </message>
    <message>
        <source>No file was encrypted: no password has been typed</source>
        <translation>Es wurde keine Datei verschlüsselt: Es wurde kein Passwort eingegeben</translation>
    </message>
    <message>
        <source>No file was decrypted: no password has been typed</source>
        <translation>Es wurde keine Datei entschlüsselt: Es wurde kein Passwort eingegeben</translation>
    </message>
    <message>
        <source>No file was encrypted: none was chosen</source>
        <translation>Es wurde keine Datei verschlüsselt: Es wurde keine gewählt</translation>
    </message>
    <message>
        <source>No file was decrypted: none was chosen</source>
        <translation>Es wurde keine Datei entschlüsselt: Es wurde keine gewählt</translation>
    </message>
    <message>
        <source>“%1” was not encrypted: it is not there any more</source>
        <translation>„%1“ wurde nicht verschlüsselt: Die Datei ist nicht mehr da</translation>
    </message>
    <message>
        <source>“%1” was not decrypted: it is not there any more</source>
        <translation>„%1“ wurde nicht entschlüsselt: Die Datei ist nicht mehr da</translation>
    </message>
    <message>
        <source>“%1” was not encrypted: its name says it is encrypted already</source>
        <translation>„%1“ wurde nicht verschlüsselt: Der Name sagt, dass die Datei schon verschlüsselt ist</translation>
    </message>
    <message>
        <source>“%1” was kept; nothing was encrypted</source>
        <translation>„%1“ wurde behalten; es wurde nichts verschlüsselt</translation>
    </message>
    <message>
        <source>“%1” was kept; nothing was decrypted</source>
        <translation>„%1“ wurde behalten; es wurde nichts entschlüsselt</translation>
    </message>
    <message>
        <source>%1 is not a regular file</source>
        <translation>%1 ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>%1 cannot be read</source>
        <translation>%1 kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>“%1” was not taken: its name is not valid text, and another file in its folder has a name that reads the same, so which of them was chosen cannot be told. Rename one of them.</source>
        <translation>„%1“ wurde nicht übernommen: Der Name ist kein gültiger Text, und eine andere Datei im selben Ordner hat einen Namen, der gleich aussieht; welche der beiden gewählt wurde, lässt sich nicht sagen. Benennen Sie eine davon um.</translation>
    </message>
    <message>
        <source>Nothing was encrypted or decrypted: %1</source>
        <translation>Es wurde nichts ver- oder entschlüsselt: %1</translation>
    </message>
    <message>
        <source>Not encrypted: %1 (%2)</source>
        <translation>Nicht verschlüsselt: %1 (%2)</translation>
    </message>
    <message>
        <source>Not decrypted: %1 (%2)</source>
        <translation>Nicht entschlüsselt: %1 (%2)</translation>
    </message>
    <message>
        <source>Looking for the files…</source>
        <translation>Die Dateien werden gesucht…</translation>
    </message>
    <message>
        <source>1 file found so far</source>
        <translation>bisher 1 Datei gefunden</translation>
    </message>
    <message>
        <source>%1 files found so far</source>
        <translation>bisher %1 Dateien gefunden</translation>
    </message>
    <message>
        <source>Cancelled: nothing was encrypted or decrypted</source>
        <translation>Abgebrochen: nichts wurde verschlüsselt oder entschlüsselt</translation>
    </message>
    <message>
        <source>%1 not named *.crypt or *.age</source>
        <translation>%1 nicht auf .crypt oder .age endend</translation>
    </message>
    <message>
        <source>“%1” was not decrypted: only a file whose name ends in “.crypt” or “.age” is decrypted</source>
        <translation>„%1“ wurde nicht entschlüsselt: Nur eine Datei, deren Name auf „.crypt“ oder „.age“ endet, wird entschlüsselt</translation>
    </message>
    <message>
        <source>Switched to encryption by password: files are encrypted and decrypted with the password</source>
        <translation>Auf Verschlüsselung mit Passwort umgestellt: Dateien werden mit dem Passwort ver- und entschlüsselt</translation>
    </message>
    <message>
        <source>Encryption finished with failures</source>
        <translation>Verschlüsselung beendet, mit Fehlern</translation>
    </message>
    <message>
        <source>Decryption finished with failures</source>
        <translation>Entschlüsselung beendet, mit Fehlern</translation>
    </message>
    <message>
        <source>Cancelled: no file was encrypted</source>
        <translation>Abgebrochen: Es wurde keine Datei verschlüsselt</translation>
    </message>
    <message>
        <source>Cancelled: no file was decrypted</source>
        <translation>Abgebrochen: Es wurde keine Datei entschlüsselt</translation>
    </message>
    <message>
        <source>Nothing was encrypted: the two passwords typed differ</source>
        <translation>Es wurde nichts verschlüsselt: Die beiden eingegebenen Passwörter unterscheiden sich</translation>
    </message>
    <message>
        <source>The password typed to confirm differs from the one in the password field, so nothing was encrypted. Type the password in the field again, then encrypt the files once more.</source>
        <translation>Das zur Bestätigung eingegebene Passwort unterscheidet sich von dem im Passwortfeld, daher wurde nichts verschlüsselt. Geben Sie das Passwort erneut in das Feld ein und verschlüsseln Sie die Dateien dann noch einmal.</translation>
    </message>
    <message>
        <source>Move the Original to the Trash</source>
        <translation>Original in den Papierkorb verschieben</translation>
    </message>
    <message>
        <source>Move the Originals to the Trash</source>
        <translation>Originale in den Papierkorb verschieben</translation>
    </message>
    <message>
        <source>Moves the file just encrypted to the Trash, from where it can be restored. A file changed since it was encrypted stays where it is.</source>
        <translation>Verschiebt die soeben verschlüsselte Datei in den Papierkorb, aus dem sie wiederhergestellt werden kann. Eine seit der Verschlüsselung geänderte Datei bleibt, wo sie ist.</translation>
    </message>
    <message>
        <source>Moves the %1 files just encrypted to the Trash, from where they can be restored. A file changed since it was encrypted stays where it is.</source>
        <translation>Verschiebt die %1 soeben verschlüsselten Dateien in den Papierkorb, aus dem sie wiederhergestellt werden können. Eine seit der Verschlüsselung geänderte Datei bleibt, wo sie ist.</translation>
    </message>
    <message>
        <source>Moving the original to the Trash…</source>
        <translation>Das Original wird in den Papierkorb verschoben …</translation>
    </message>
    <message>
        <source>Moving %1 originals to the Trash…</source>
        <translation>%1 Originale werden in den Papierkorb verschoben …</translation>
    </message>
    <message>
        <source>Moved the original to the Trash</source>
        <translation>Das Original wurde in den Papierkorb verschoben</translation>
    </message>
    <message>
        <source>Moved %1 originals to the Trash</source>
        <translation>%1 Originale wurden in den Papierkorb verschoben</translation>
    </message>
    <message>
        <source>The original was not moved to the Trash: %1</source>
        <translation>Das Original wurde nicht in den Papierkorb verschoben: %1</translation>
    </message>
    <message>
        <source>No original was moved to the Trash; the result view says why</source>
        <translation>Kein Original wurde in den Papierkorb verschoben; die Ergebnisansicht nennt die Gründe</translation>
    </message>
    <message>
        <source>Moved %1 of %2 originals to the Trash; the result view says why the others stay</source>
        <translation>%1 von %2 Originalen wurden in den Papierkorb verschoben; die Ergebnisansicht nennt die Gründe für die übrigen</translation>
    </message>
    <message>
        <source>Moved to the Trash: %1</source>
        <translation>In den Papierkorb verschoben: %1</translation>
    </message>
    <message>
        <source>Not moved to the Trash: %1 (%2)</source>
        <translation>Nicht in den Papierkorb verschoben: %1 (%2)</translation>
    </message>
    <message>
        <source>it changed after it was encrypted</source>
        <translation>sie wurde nach der Verschlüsselung geändert</translation>
    </message>
    <message>
        <source>it is no longer there</source>
        <translation>sie ist nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>it is a symbolic link, or no longer a regular file</source>
        <translation>sie ist eine symbolische Verknüpfung oder keine gewöhnliche Datei mehr</translation>
    </message>
    <message>
        <source>its encrypted file is no longer there</source>
        <translation>ihre verschlüsselte Datei ist nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>its name cannot be handed to the Trash</source>
        <translation>ihr Name kann dem Papierkorb nicht übergeben werden</translation>
    </message>
    <message>
        <source>the move was stopped before it</source>
        <translation>das Verschieben wurde vorher angehalten</translation>
    </message>
    <message>
        <source>no Trash could be made in the home folder</source>
        <translation>im persönlichen Ordner konnte kein Papierkorb angelegt werden</translation>
    </message>
    <message>
        <source>the Trash did not take it: a read-only folder, or no Trash on its drive</source>
        <translation>der Papierkorb hat sie nicht angenommen: ein schreibgeschützter Ordner oder kein Papierkorb auf ihrem Laufwerk</translation>
    </message>
</context>
<context>
    <name>vornik::cipher::PipelineResult</name>
    <message>
        <source>The text is not recognised as an encrypted text: the character “%1” (%2) on line %3 does not belong in one.</source>
        <translation>Der Text wird nicht als verschlüsselter Text erkannt: Das Zeichen „%1“ (%2) in Zeile %3 gehört nicht hinein.</translation>
    </message>
</context>
<context>
    <name>vornik::cipher::TextCipherJob</name>
    <message>
        <source>its temporary folder could not be made (%1)</source>
        <translation>Sein temporärer Ordner konnte nicht angelegt werden (%1)</translation>
    </message>
    <message>
        <source>its temporary file could not be cleared (%1)</source>
        <translation>Seine temporäre Datei konnte nicht geleert werden (%1)</translation>
    </message>
    <message>
        <source>its temporary file could not be written (%1)</source>
        <translation>Seine temporäre Datei konnte nicht geschrieben werden (%1)</translation>
    </message>
    <message>
        <source>its result could not be read (%1)</source>
        <translation>Sein Ergebnis konnte nicht gelesen werden (%1)</translation>
    </message>
</context>
<context>
    <name>vornik::panels::BusyDialog</name>
    <message>
        <source>Vornik</source>
        <translation>Vornik</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Stopping the cipher program…</source>
        <translation>Das Verschlüsselungsprogramm wird angehalten…</translation>
    </message>
</context>
<context>
    <name>vornik::panels::FieldStepperPairing</name>
    <message>
        <source>Only whole numbers from %1 to %2</source>
        <translation>Nur ganze Zahlen von %1 bis %2</translation>
    </message>
</context>
<context>
    <name>vornik::panels::FileProgressDialog</name>
    <message>
        <source>Deriving the key from the password…</source>
        <translation>Der Schlüssel wird aus dem Passwort abgeleitet…</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>Stopping the cipher program…</source>
        <translation>Das Verschlüsselungsprogramm wird angehalten…</translation>
    </message>
    <message>
        <source>Stops the cipher program; the files done stay, the current one is not written</source>
        <translation>Hält das Verschlüsselungsprogramm an; fertige Dateien bleiben, die aktuelle wird nicht geschrieben</translation>
    </message>
</context>
<context>
    <name>vornik::panels::MessageSheets</name>
    <message>
        <source>age Format</source>
        <translation>age-Format</translation>
    </message>
    <message>
        <source>Encrypting %1 files in the age format takes about %2 seconds more.</source>
        <translation>%1 Dateien im age-Format zu verschlüsseln dauert etwa %2 Sekunden länger.</translation>
    </message>
    <message>
        <source>The age format has no key shared by several files: the password is stretched for each file on its own, which takes about half a second. Vornik&apos;s own format stretches it once for all of them.</source>
        <translation>Das age-Format hat keinen Schlüssel, den mehrere Dateien teilen: Das Passwort wird für jede Datei einzeln gestreckt, was etwa eine halbe Sekunde dauert. Vorniks eigenes Format streckt es einmal für alle.</translation>
    </message>
    <message>
        <source>&amp;Encrypt All</source>
        <translation>Alle &amp;verschlüsseln</translation>
    </message>
    <message>
        <source>The text could not be encrypted.</source>
        <translation>Der Text konnte nicht verschlüsselt werden.</translation>
    </message>
    <message>
        <source>The text could not be decrypted.</source>
        <translation>Der Text konnte nicht entschlüsselt werden.</translation>
    </message>
    <message>
        <source>The file could not be encrypted.</source>
        <translation>Die Datei konnte nicht verschlüsselt werden.</translation>
    </message>
    <message>
        <source>The file could not be decrypted.</source>
        <translation>Die Datei konnte nicht entschlüsselt werden.</translation>
    </message>
    <message>
        <source>The numerical sequence gives no password.</source>
        <translation>Die Zahlenfolge ergibt kein Passwort.</translation>
    </message>
    <message>
        <source>The sequence file could not be read.</source>
        <translation>Die Zahlenfolgendatei konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The sequence file could not be written.</source>
        <translation>Die Zahlenfolgendatei konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>The destination text could not be printed.</source>
        <translation>Der Zieltext konnte nicht gedruckt werden.</translation>
    </message>
    <message>
        <source>The text file could not be opened.</source>
        <translation>Die Textdatei konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>The result could not be saved.</source>
        <translation>Das Ergebnis konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Quit During a Run</source>
        <translation>Beenden während eines Vorgangs</translation>
    </message>
    <message>
        <source>A text or file is being encrypted or decrypted. Cancel it and quit?</source>
        <translation>Ein Text oder eine Datei wird gerade ver- oder entschlüsselt. Abbrechen und beenden?</translation>
    </message>
    <message>
        <source>A cancelled run leaves every file and text as it was. Vornik quits once it has stopped.</source>
        <translation>Ein abgebrochener Vorgang lässt alle Dateien und Texte, wie sie waren. Vornik wird beendet, sobald er angehalten ist.</translation>
    </message>
    <message>
        <source>Cancel the Run and &amp;Quit</source>
        <translation>Vorgang abbrechen und &amp;beenden</translation>
    </message>
    <message>
        <source>&amp;Keep Running</source>
        <translation>&amp;Weiterlaufen lassen</translation>
    </message>
    <message>
        <source>Replace File</source>
        <translation>Datei ersetzen</translation>
    </message>
    <message>
        <source>A file named “%1” already exists in “%2”. Replace it?</source>
        <translation>Eine Datei namens „%1“ gibt es bereits in „%2“. Soll sie ersetzt werden?</translation>
    </message>
    <message>
        <source>It is replaced only once the new file has been written completely.</source>
        <translation>Sie wird erst ersetzt, wenn die neue Datei vollständig geschrieben ist.</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Ersetzen</translation>
    </message>
    <message>
        <source>&amp;Keep the Existing File</source>
        <translation>&amp;Vorhandene Datei behalten</translation>
    </message>
    <message>
        <source>1 of the %1 files to be written exists already.</source>
        <translation>1 der %1 zu schreibenden Dateien ist schon vorhanden.</translation>
    </message>
    <message>
        <source>%1 of the %2 files to be written exist already.</source>
        <translation>%1 der %2 zu schreibenden Dateien sind schon vorhanden.</translation>
    </message>
    <message>
        <source>Existing Files</source>
        <translation>Vorhandene Dateien</translation>
    </message>
    <message>
        <source>Skip Existing leaves those files as they are. Replace All replaces each one only once its new file has been written completely.</source>
        <translation>„Vorhandene überspringen“ lässt diese Dateien, wie sie sind. „Alle ersetzen“ ersetzt jede erst, wenn ihre neue Datei vollständig geschrieben ist.</translation>
    </message>
    <message>
        <source>&amp;Replace All</source>
        <translation>Alle &amp;ersetzen</translation>
    </message>
    <message>
        <source>&amp;Skip Existing</source>
        <translation>Vorhandene &amp;überspringen</translation>
    </message>
    <message>
        <source>and 1 more</source>
        <translation>und 1 weitere</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <source>Text Not Encrypted</source>
        <translation>Text nicht verschlüsselt</translation>
    </message>
    <message>
        <source>Text Not Decrypted</source>
        <translation>Text nicht entschlüsselt</translation>
    </message>
    <message>
        <source>File Not Encrypted</source>
        <translation>Datei nicht verschlüsselt</translation>
    </message>
    <message>
        <source>File Not Decrypted</source>
        <translation>Datei nicht entschlüsselt</translation>
    </message>
    <message>
        <source>No Password from the Sequence</source>
        <translation>Kein Passwort aus der Zahlenfolge</translation>
    </message>
    <message>
        <source>Sequence File Not Read</source>
        <translation>Zahlenfolgendatei nicht gelesen</translation>
    </message>
    <message>
        <source>Sequence File Not Written</source>
        <translation>Zahlenfolgendatei nicht geschrieben</translation>
    </message>
    <message>
        <source>Not Printed</source>
        <translation>Nicht gedruckt</translation>
    </message>
    <message>
        <source>Text File Not Opened</source>
        <translation>Textdatei nicht geöffnet</translation>
    </message>
    <message>
        <source>Result Not Saved</source>
        <translation>Ergebnis nicht gespeichert</translation>
    </message>
</context>
<context>
    <name>vornik::panels::OpenPanelFileChooser</name>
    <message>
        <source>Encrypt file...</source>
        <translation>Datei verschlüsseln...</translation>
    </message>
    <message>
        <source>Decrypt file...</source>
        <translation>Datei entschlüsseln...</translation>
    </message>
    <message>
        <source>Encrypted files (*.crypt)</source>
        <translation>Verschlüsselte Dateien (*.crypt)</translation>
    </message>
    <message>
        <source>Encrypt folder...</source>
        <translation>Ordner verschlüsseln...</translation>
    </message>
    <message>
        <source>Decrypt folder...</source>
        <translation>Ordner entschlüsseln...</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>vornik::panels::PasswordConfirmation</name>
    <message>
        <source>&amp;Encrypt</source>
        <translation>&amp;Verschlüsseln</translation>
    </message>
</context>
<context>
    <name>vornik::panels::PasswordStrength</name>
    <message>
        <source>very weak</source>
        <translation>sehr schwach</translation>
    </message>
    <message>
        <source>weak</source>
        <translation>schwach</translation>
    </message>
    <message>
        <source>fair</source>
        <translation>mittel</translation>
    </message>
    <message>
        <source>good</source>
        <translation>gut</translation>
    </message>
    <message>
        <source>excellent</source>
        <translation>ausgezeichnet</translation>
    </message>
    <message>
        <source>Strength: %1 (long; %2 bits in the first %3 characters)</source>
        <translation>Stärke: %1 (lang; %2 Bit in den ersten %3 Zeichen)</translation>
    </message>
    <message>
        <source>Strength: %1 (%2 bits)</source>
        <translation>Stärke: %1 (%2 Bit)</translation>
    </message>
    <message>
        <source>Strength: %1</source>
        <translation>Stärke: %1</translation>
    </message>
</context>
<context>
    <name>vornik::panels::PendingFileBanner</name>
    <message>
        <source>File to encrypt or decrypt</source>
        <translation>Datei zum Ver- oder Entschlüsseln</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Leaves the file as it is and hides this message</source>
        <translation>Lässt die Datei, wie sie ist, und blendet diese Meldung aus</translation>
    </message>
    <message>
        <source>“%1” will be encrypted to “%2”. Type the password, then press Return or “Encrypt File”.</source>
        <translation>„%1“ wird in „%2“ verschlüsselt. Geben Sie das Passwort ein und drücken Sie dann die Eingabetaste oder „Datei verschlüsseln“.</translation>
    </message>
    <message>
        <source>Encrypt File</source>
        <translation>Datei verschlüsseln</translation>
    </message>
    <message>
        <source>Encrypts the file with the password typed in the password field</source>
        <translation>Verschlüsselt die Datei mit dem Passwort im Passwortfeld</translation>
    </message>
    <message>
        <source>“%1” will be decrypted to “%2”. Type the password, then press Return or “Decrypt File”.</source>
        <translation>„%1“ wird in „%2“ entschlüsselt. Geben Sie das Passwort ein und drücken Sie dann die Eingabetaste oder „Datei entschlüsseln“.</translation>
    </message>
    <message>
        <source>Decrypt File</source>
        <translation>Datei entschlüsseln</translation>
    </message>
    <message>
        <source>Decrypts the file with the password typed in the password field</source>
        <translation>Entschlüsselt die Datei mit dem Passwort im Passwortfeld</translation>
    </message>
    <message>
        <source>“%1” was not found: there is no file to encrypt or decrypt.</source>
        <translation>„%1“ wurde nicht gefunden: Es gibt keine Datei zum Ver- oder Entschlüsseln.</translation>
    </message>
    <message>
        <source>Encrypt or decrypt the file</source>
        <translation>Die Datei ver- oder entschlüsseln</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 Datei</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 Dateien</translation>
    </message>
    <message>
        <source>%1 from what was given will be encrypted, each to a file beside it. Type the password, then press Return or “Encrypt Files”.</source>
        <translation>%1 aus dem Angegebenen werden verschlüsselt, jede in eine Datei daneben. Geben Sie das Passwort ein und drücken Sie dann die Eingabetaste oder „Dateien verschlüsseln“.</translation>
    </message>
    <message>
        <source>Encrypt Files</source>
        <translation>Dateien verschlüsseln</translation>
    </message>
    <message>
        <source>Encrypts the files with the password typed in the password field</source>
        <translation>Verschlüsselt die Dateien mit dem Passwort im Passwortfeld</translation>
    </message>
    <message>
        <source>%1 from what was given will be decrypted, each to a file beside it. Type the password, then press Return or “Decrypt Files”.</source>
        <translation>%1 aus dem Angegebenen werden entschlüsselt, jede in eine Datei daneben. Geben Sie das Passwort ein und drücken Sie dann die Eingabetaste oder „Dateien entschlüsseln“.</translation>
    </message>
    <message>
        <source>Decrypt Files</source>
        <translation>Dateien entschlüsseln</translation>
    </message>
    <message>
        <source>Decrypts the files with the password typed in the password field</source>
        <translation>Entschlüsselt die Dateien mit dem Passwort im Passwortfeld</translation>
    </message>
    <message>
        <source>“%1” in “%2” will be encrypted to “%3”. Type the password, then press Return.</source>
        <translation>„%1“ in „%2“ wird in „%3“ verschlüsselt. Geben Sie das Passwort ein und drücken Sie die Eingabetaste.</translation>
    </message>
    <message>
        <source>“%1” in “%2” will be decrypted to “%3”. Type the password, then press Return.</source>
        <translation>„%1“ in „%2“ wird in „%3“ entschlüsselt. Geben Sie das Passwort ein und drücken Sie die Eingabetaste.</translation>
    </message>
</context>
<context>
    <name>vornik::panels::RunFeedback</name>
    <message>
        <source>wrong password or damaged text</source>
        <translation>falsches Passwort oder beschädigter Text</translation>
    </message>
    <message>
        <source>the text is not recognised as encrypted</source>
        <translation>der Text wird nicht als verschlüsselt erkannt</translation>
    </message>
    <message>
        <source>the cipher program could not be started</source>
        <translation>das Verschlüsselungsprogramm konnte nicht gestartet werden</translation>
    </message>
    <message>
        <source>the cipher program failed</source>
        <translation>das Verschlüsselungsprogramm ist gescheitert</translation>
    </message>
    <message>
        <source>Decrypting…</source>
        <translation>Entschlüsseln…</translation>
    </message>
    <message>
        <source>Encrypting…</source>
        <translation>Verschlüsseln…</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Decryption failed: %1</source>
        <translation>Entschlüsseln fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Encryption failed: %1</source>
        <translation>Verschlüsseln fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>1 character</source>
        <translation>1 Zeichen</translation>
    </message>
    <message>
        <source>%1 characters</source>
        <translation>%1 Zeichen</translation>
    </message>
    <message>
        <source>Decrypted %1</source>
        <translation>Entschlüsselt: %1</translation>
    </message>
    <message>
        <source>Encrypted %1</source>
        <translation>Verschlüsselt: %1</translation>
    </message>
    <message>
        <source>the text holds a broken character</source>
        <translation>der Text enthält ein fehlerhaftes Zeichen</translation>
    </message>
    <message>
        <source>; warning: %1</source>
        <translation>; Warnung: %1</translation>
    </message>
    <message>
        <source>Decrypting the text…</source>
        <translation>Der Text wird entschlüsselt…</translation>
    </message>
    <message>
        <source>Encrypting the text…</source>
        <translation>Der Text wird verschlüsselt…</translation>
    </message>
    <message>
        <source>Nothing was encrypted: %1</source>
        <translation>Es wurde nichts verschlüsselt: %1</translation>
    </message>
    <message>
        <source>Nothing was decrypted: %1</source>
        <translation>Es wurde nichts entschlüsselt: %1</translation>
    </message>
    <message>
        <source>Nothing was encrypted or decrypted: %1</source>
        <translation>Es wurde nichts ver- oder entschlüsselt: %1</translation>
    </message>
    <message>
        <source>no password has been typed</source>
        <translation>Es wurde kein Passwort eingegeben</translation>
    </message>
    <message>
        <source>the numerical sequence has no operation</source>
        <translation>Die Zahlenfolge enthält keine Operation</translation>
    </message>
    <message>
        <source>the source text is empty</source>
        <translation>Der Quelltext ist leer</translation>
    </message>
    <message>
        <source>the source text is encrypted already</source>
        <translation>Der Quelltext ist bereits verschlüsselt</translation>
    </message>
    <message>
        <source>the source text is not an encrypted text</source>
        <translation>Der Quelltext ist kein verschlüsselter Text</translation>
    </message>
    <message>
        <source>the run was refused</source>
        <translation>Der Lauf wurde abgelehnt</translation>
    </message>
    <message>
        <source>the numerical sequence gives no password</source>
        <translation>Die Zahlenfolge ergibt kein Passwort</translation>
    </message>
</context>
<context>
    <name>vornik::panels::TextPipeline</name>
    <message>
        <source>another text is being encrypted or decrypted</source>
        <translation>ein anderer Text wird gerade ver- oder entschlüsselt</translation>
    </message>
</context>
<context>
    <name>vornik::panels::VNByNumericalSequenceBox</name>
    <message>
        <source>Sequence table › Remove the selected operation</source>
        <translation>Tabelle der Zahlenfolge › Ausgewählten Rechenschritt entfernen</translation>
    </message>
</context>
<context>
    <name>vornik::panels::VNByPasswordBox</name>
    <message>
        <source>H&amp;ide</source>
        <translation>Verber&amp;gen</translation>
    </message>
    <message>
        <source>Sho&amp;w</source>
        <translation>Zei&amp;gen</translation>
    </message>
    <message>
        <source>%1. %2</source>
        <extracomment>The password field&apos;s description, then the strength level.</extracomment>
        <translation>%1. %2</translation>
    </message>
</context>
<context>
    <name>vornik::sequence::EvaluationError</name>
    <message>
        <source>Entry %1 (%2 %3)</source>
        <translation>Eintrag %1 (%2 %3)</translation>
    </message>
    <message>
        <source>%1 divides by zero, which has no result.</source>
        <translation>%1 teilt durch null, was kein Ergebnis hat.</translation>
    </message>
    <message>
        <source>%1 divides -2147483648 by -1, which has no 32-bit result.</source>
        <translation>%1 teilt -2147483648 durch -1, was kein 32-Bit-Ergebnis hat.</translation>
    </message>
</context>
<context>
    <name>vornik::sequence::MathematicalOperationTableModel</name>
    <message>
        <source>Operation</source>
        <translation>Rechenart</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
</context>
<context>
    <name>vornik::sequence::PasswordVariety</name>
    <message>
        <source>Entry %1 (%2 %3) makes the starting number irrelevant.</source>
        <translation>Eintrag %1 (%2 %3) macht die Startzahl bedeutungslos.</translation>
    </message>
    <message>
        <source>At most %1 different passwords.</source>
        <translation>Höchstens %1 verschiedene Passwörter.</translation>
    </message>
    <message>
        <source>No starting number gives a password.</source>
        <translation>Keine Startzahl ergibt ein Passwort.</translation>
    </message>
    <message>
        <source>From this entry on, every starting number gives the same password.</source>
        <translation>Ab diesem Eintrag ergibt jede Startzahl dasselbe Passwort.</translation>
    </message>
    <message>
        <source>Over all starting numbers, this sequence gives at most %1 different passwords: it computes in 32 bits.</source>
        <translation>Über alle Startzahlen ergibt diese Zahlenfolge höchstens %1 verschiedene Passwörter: Sie rechnet mit 32 Bit.</translation>
    </message>
</context>
<context>
    <name>vornik::sequence::SequenceDocuments</name>
    <message>
        <source>the starting number</source>
        <translation>die Startzahl</translation>
    </message>
    <message>
        <source>the symbol of entry %1</source>
        <translation>das Zeichen von Eintrag %1</translation>
    </message>
    <message>
        <source>the value of entry %1</source>
        <translation>der Wert von Eintrag %1</translation>
    </message>
    <message>
        <source>the sequence</source>
        <translation>die Zahlenfolge</translation>
    </message>
</context>
<context>
    <name>vornik::sequence::SequenceFileFailure</name>
    <message>
        <source>Nothing was changed.</source>
        <translation>Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The file “%1” could not be read (%2).</source>
        <translation>Die Datei „%1“ konnte nicht gelesen werden (%2).</translation>
    </message>
    <message>
        <source>The file “%1” is larger than %2 KiB, too large for a sequence file. %3</source>
        <translation>Die Datei „%1“ ist größer als %2 KiB, zu groß für eine Zahlenfolgen-Datei. %3</translation>
    </message>
    <message>
        <source>The file “%1” is not well-formed XML at line %2, column %3: %4 %5</source>
        <translation>Die Datei „%1“ ist in Zeile %2, Spalte %3 kein wohlgeformtes XML: %4 %5</translation>
    </message>
    <message>
        <source>The file “%1” holds a document type declaration (line %2), which a sequence file never has. %3</source>
        <translation>Die Datei „%1“ enthält eine Dokumenttyp-Deklaration (Zeile %2), die eine Zahlenfolgen-Datei nie hat. %3</translation>
    </message>
    <message>
        <source>The file “%1” nests its elements more than %2 deep (line %3), far more than a sequence file does. %4</source>
        <translation>Die Datei „%1“ verschachtelt ihre Elemente tiefer als %2 Ebenen (Zeile %3), weit tiefer als eine Zahlenfolgen-Datei. %4</translation>
    </message>
    <message>
        <source>The file “%1” is not a sequence file: it has no root element. %2</source>
        <translation>Die Datei „%1“ ist keine Zahlenfolgen-Datei: Sie hat kein Wurzelelement. %2</translation>
    </message>
    <message>
        <source>The file “%1” is not a sequence file: its root element is “%2”, not “Vornik”. %3</source>
        <translation>Die Datei „%1“ ist keine Zahlenfolgen-Datei: Ihr Wurzelelement ist „%2“, nicht „Vornik“. %3</translation>
    </message>
    <message>
        <source>The starting number in “%1” is not a text. %2</source>
        <translation>Die Startzahl in „%1“ ist kein Text. %2</translation>
    </message>
    <message>
        <source>The sequence in “%1” holds a text instead of its items. %2</source>
        <translation>Die Zahlenfolge in „%1“ enthält einen Text statt ihrer Einträge. %2</translation>
    </message>
    <message>
        <source>The sequence in “%1” lacks its item “%2”: its items are numbered from “Item00” on without a gap. %3</source>
        <translation>Der Zahlenfolge in „%1“ fehlt ihr Eintrag „%2“: Ihre Einträge sind ab „Item00“ lückenlos nummeriert. %3</translation>
    </message>
    <message>
        <source>The item “%2” in “%1” has no “Operation” text. %3</source>
        <translation>Der Eintrag „%2“ in „%1“ hat keinen Text „Operation“. %3</translation>
    </message>
    <message>
        <source>The item “%2” in “%1” has no “Value” text. %3</source>
        <translation>Der Eintrag „%2“ in „%1“ hat keinen Text „Value“. %3</translation>
    </message>
    <message>
        <source>The sequence was not written to “%1”: %2 holds %3, a character that an XML file cannot hold.</source>
        <translation>Die Zahlenfolge wurde nicht in „%1“ geschrieben: %2 enthält %3, ein Zeichen, das eine XML-Datei nicht enthalten kann.</translation>
    </message>
    <message>
        <source>The sequence was not written to “%1”: %2 holds the character “%3” (%4), which a plain-text sequence file in Mac OS Roman cannot hold.</source>
        <translation>Die Zahlenfolge wurde nicht in „%1“ geschrieben: %2 enthält das Zeichen „%3“ (%4), das eine Textdatei in Mac OS Roman nicht enthalten kann.</translation>
    </message>
    <message>
        <source>The sequence could not be written to “%1” (%2). Any earlier file there is unchanged.</source>
        <translation>Die Zahlenfolge konnte nicht in „%1“ geschrieben werden (%2). Eine frühere Datei dort ist unverändert.</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>ein Ordner</translation>
    </message>
    <message>
        <source>a named pipe</source>
        <translation>eine benannte Pipe</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>ein Gerät</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>ein Socket</translation>
    </message>
    <message>
        <source>a special file</source>
        <translation>eine Spezialdatei</translation>
    </message>
    <message>
        <source>The file “%1” was not read: it is %2, not a regular file. %3</source>
        <translation>Die Datei „%1“ wurde nicht gelesen: Sie ist %2, keine gewöhnliche Datei. %3</translation>
    </message>
</context>
</TS>
