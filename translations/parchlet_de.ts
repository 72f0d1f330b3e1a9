<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AlertText</name>
    <message>
        <source>Didn&apos;t find welcome message</source>
        <translation>Keine Begrüßung vom Server erhalten</translation>
    </message>
    <message>
        <source>Authorisation was already ok with login only, no password sent</source>
        <translation>Die Anmeldung gelang schon mit dem Benutzernamen allein; es wurde kein Passwort gesendet</translation>
    </message>
    <message>
        <source>The server did not answer the login name</source>
        <translation>Der Server hat auf den Benutzernamen nicht geantwortet</translation>
    </message>
    <message>
        <source>The server did not answer the password</source>
        <translation>Der Server hat auf das Passwort nicht geantwortet</translation>
    </message>
    <message>
        <source>Server didn&apos;t respond</source>
        <translation>Der Server hat nicht geantwortet</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>the connection was lost</source>
        <translation>die Verbindung ist abgebrochen</translation>
    </message>
    <message>
        <source>the server answered &quot;%1&quot;</source>
        <translation>der Server antwortete „%1“</translation>
    </message>
    <message>
        <source>The server refused the connection: %1</source>
        <translation>Der Server hat die Verbindung abgelehnt: %1</translation>
    </message>
    <message>
        <source>Can not connect to server %1: %2</source>
        <translation>Keine Verbindung zum Server %1 möglich: %2</translation>
    </message>
    <message>
        <source>Can not connect securely to server %1: %2</source>
        <translation>Keine sichere Verbindung zum Server %1 möglich: %2</translation>
    </message>
    <message>
        <source>Can not connect securely to server %1: %2; trust this certificate in the preferences or with &quot;parchlet-sync trust %1&quot; to connect</source>
        <translation>Keine sichere Verbindung zum Server %1 möglich: %2; vertrauen Sie diesem Zertifikat in den Einstellungen oder mit „parchlet-sync trust %1“, um die Verbindung herzustellen</translation>
    </message>
    <message>
        <source>Server %1 does not offer STARTTLS, so nothing was sent in clear</source>
        <translation>Server %1 bietet kein STARTTLS an, daher wurde nichts unverschlüsselt gesendet</translation>
    </message>
    <message>
        <source>Server %1 refused STARTTLS: %2</source>
        <translation>Server %1 hat STARTTLS abgelehnt: %2</translation>
    </message>
    <message>
        <source>Server %1 asks for a login to read %2 (&quot;%3&quot;), and none is stored; add one under Preferences or with parchlet-sync login</source>
        <translation>Server %1 verlangt eine Anmeldung, um %2 zu lesen („%3“), und es ist keine gespeichert; tragen Sie eine unter Einstellungen oder mit parchlet-sync login ein</translation>
    </message>
    <message>
        <source>Server %1 has no group %2: %3</source>
        <translation>Server %1 führt keine Gruppe %2: %3</translation>
    </message>
    <message>
        <source>Headers of %1 stopped after article %2 of %3: %4; the next fetch goes on from there</source>
        <translation>Der Abruf der Artikelköpfe von %1 endete nach Artikel %2 von %3: %4; der nächste Abruf macht dort weiter</translation>
    </message>
    <message>
        <source>Headers of %1 stopped at article %2 of %3: %4; the next fetch goes on from there</source>
        <translation>Der Abruf der Artikelköpfe von %1 endete bei Artikel %2 von %3: %4; der nächste Abruf macht dort weiter</translation>
    </message>
    <message>
        <source>Stopped; %1 goes on from article %2 next time</source>
        <translation>Angehalten; %1 macht beim nächsten Mal mit Artikel %2 weiter</translation>
    </message>
    <message>
        <source>article %1 could not be stored (%2)</source>
        <translation>Artikel %1 konnte nicht gespeichert werden (%2)</translation>
    </message>
    <message>
        <source>The server refused the body of article %1: %2</source>
        <translation>Der Server hat den Text von Artikel %1 verweigert: %2</translation>
    </message>
    <message>
        <source>The body of article %1 was not stored: %2; fetch it again to read it</source>
        <translation>Der Text von Artikel %1 wurde nicht gespeichert: %2; rufen Sie ihn erneut ab, um ihn zu lesen</translation>
    </message>
    <message>
        <source>The connection was lost while the body of article %1 came in; fetch it again to read it</source>
        <translation>Die Verbindung brach ab, während der Text von Artikel %1 ankam; rufen Sie ihn erneut ab, um ihn zu lesen</translation>
    </message>
    <message>
        <source>The server answered with article &lt;%1&gt; when asked for &lt;%2&gt; (number %3); its body was not stored</source>
        <translation>Der Server lieferte Artikel &lt;%1&gt;, als &lt;%2&gt; (Nummer %3) angefordert war; sein Text wurde nicht gespeichert</translation>
    </message>
    <message>
        <source>Selecting group %1</source>
        <translation>Gruppe %1 wird gewählt</translation>
    </message>
    <message>
        <source>Connecting to server %1</source>
        <translation>Verbindung zum Server %1 wird hergestellt</translation>
    </message>
    <message>
        <source>Receiving header %1 of group %2</source>
        <translation>Artikelkopf %1 der Gruppe %2 wird empfangen</translation>
    </message>
    <message>
        <source>Group %1 has nothing older on the server</source>
        <translation>Die Gruppe %1 hat auf dem Server nichts Älteres</translation>
    </message>
    <message>
        <source>Retrieving body %1 lines: </source>
        <translation>Text von Artikel %1 wird abgerufen, Zeilen: </translation>
    </message>
    <message>
        <source>Retrieving bodies of %1: %2 of %3</source>
        <translation>Texte von %1 werden abgerufen: %2 von %3</translation>
    </message>
    <message>
        <source>Fetching %1 from server %2</source>
        <translation>%1 wird vom Server %2 abgerufen</translation>
    </message>
    <message>
        <source>Fetching %1 lines: %2</source>
        <translation>%1 wird abgerufen, Zeilen: %2</translation>
    </message>
    <message>
        <source>Received %1 newsgroups</source>
        <translation>%1 Newsgruppen empfangen</translation>
    </message>
    <message>
        <source>Sending USER &lt;login&gt;</source>
        <translation>USER &lt;Benutzername&gt; wird gesendet</translation>
    </message>
    <message>
        <source>Sending PASS &lt;password&gt;</source>
        <translation>PASS &lt;Passwort&gt; wird gesendet</translation>
    </message>
    <message>
        <source>Requesting grouplist</source>
        <translation>Gruppenliste wird angefordert</translation>
    </message>
    <message>
        <source>Stopped; the stored list was kept</source>
        <translation>Angehalten; die gespeicherte Liste bleibt</translation>
    </message>
    <message>
        <source>Sorting grouplist</source>
        <translation>Gruppenliste wird sortiert</translation>
    </message>
    <message>
        <source>Writing grouplist to file</source>
        <translation>Gruppenliste wird in die Datei geschrieben</translation>
    </message>
    <message>
        <source>The server already has this article; it is marked sent</source>
        <translation>Der Server hat diesen Artikel bereits; er ist als gesendet markiert</translation>
    </message>
    <message>
        <source>The server refused the login name: %1</source>
        <translation>Der Server hat den Benutzernamen abgelehnt: %1</translation>
    </message>
    <message>
        <source>The server refused the login: %1</source>
        <translation>Der Server hat die Anmeldung abgelehnt: %1</translation>
    </message>
    <message>
        <source>The server refused group %1: %2</source>
        <translation>Der Server hat die Gruppe %1 abgelehnt: %2</translation>
    </message>
    <message>
        <source>The server refused the group list: %1</source>
        <translation>Der Server hat die Gruppenliste verweigert: %1</translation>
    </message>
    <message>
        <source>The server refused the article &quot;%1&quot; (%2): %3</source>
        <translation>Der Server hat den Artikel „%1“ (%2) abgelehnt: %3</translation>
    </message>
    <message>
        <source>The server refused the article %1: %2</source>
        <translation>Der Server hat den Artikel %1 abgelehnt: %2</translation>
    </message>
    <message>
        <source>server %1 sends too slowly: under %2 bytes a second for %3</source>
        <translation>Server %1 sendet zu langsam: unter %2 Bytes pro Sekunde während %3</translation>
    </message>
    <message>
        <source>server %1 sent a compressed stream that is broken</source>
        <translation>Server %1 hat einen beschädigten komprimierten Datenstrom gesendet</translation>
    </message>
    <message>
        <source>The group list could not be stored: %1; the stored list was kept</source>
        <translation>Die Gruppenliste konnte nicht gespeichert werden: %1; die gespeicherte Liste bleibt erhalten</translation>
    </message>
    <message>
        <source>Server %1 renumbered %2: its last article is %3, below article %4 fetched before; the group is fetched again from article %5, and the articles stored already stay as they are</source>
        <translation>Server %1 hat %2 neu nummeriert: sein letzter Artikel ist %3, unter Artikel %4, der schon abgerufen wurde; die Gruppe wird ab Artikel %5 erneut abgerufen, und die bereits gespeicherten Artikel bleiben, wie sie sind</translation>
    </message>
    <message>
        <source>Server %1 gave no new article of %2 in the %3 numbers from %4 to %5; this fetch stopped there, the next one goes on after them</source>
        <translation>Server %1 lieferte in den %3 Nummern von %4 bis %5 keinen neuen Artikel von %2; dieser Abruf endete dort, der nächste macht danach weiter</translation>
    </message>
    <message>
        <source>Headers of %1: 1 article was left out, as the server gave no usable message-id for it</source>
        <translation>Artikelköpfe von %1: 1 Artikel wurde ausgelassen, da der Server keine brauchbare Message-ID für ihn lieferte</translation>
    </message>
    <message>
        <source>Headers of %1: %2 articles were left out, as the server gave no usable message-id for them</source>
        <translation>Artikelköpfe von %1: %2 Artikel wurden ausgelassen, da der Server keine brauchbare Message-ID für sie lieferte</translation>
    </message>
    <message>
        <source>The body of article %1 could not be stored: %2</source>
        <translation>Der Text von Artikel %1 konnte nicht gespeichert werden: %2</translation>
    </message>
    <message>
        <source>The body of article %1 could not be stored: %2; the fetch of bodies stopped there</source>
        <translation>Der Text von Artikel %1 konnte nicht gespeichert werden: %2; der Abruf der Artikeltexte endete dort</translation>
    </message>
    <message>
        <source>not a host name with a port</source>
        <translation>kein Rechnername mit Port</translation>
    </message>
    <message>
        <source>the connection was closed</source>
        <translation>die Verbindung wurde geschlossen</translation>
    </message>
    <message>
        <source>article &lt;%1&gt;</source>
        <translation>Artikel &lt;%1&gt;</translation>
    </message>
    <message>
        <source>Not connected to server %1</source>
        <translation>Keine Verbindung zum Server %1</translation>
    </message>
    <message>
        <source>Server %1 did not answer</source>
        <translation>Server %1 hat nicht geantwortet</translation>
    </message>
    <message>
        <source>server %1 said: %2</source>
        <translation>Server %1 antwortete: %2</translation>
    </message>
    <message>
        <source>the connection to server %1 was lost while %2 came in</source>
        <translation>die Verbindung zum Server %1 brach ab, während %2 ankam</translation>
    </message>
    <message>
        <source>the connection to server %1 was lost while %2 came in: %3</source>
        <translation>die Verbindung zum Server %1 brach ab, während %2 ankam: %3</translation>
    </message>
    <message>
        <source>The server %1 refused the connection: %2</source>
        <translation>Der Server %1 hat die Verbindung abgelehnt: %2</translation>
    </message>
    <message>
        <source>Server %1 does not offer STARTTLS</source>
        <translation>Server %1 bietet kein STARTTLS an</translation>
    </message>
    <message>
        <source>Server %1 is reached in clear; it has no certificate to trust</source>
        <translation>Server %1 wird unverschlüsselt erreicht; er hat kein Zertifikat, dem man vertrauen könnte</translation>
    </message>
    <message>
        <source>Could not find directory of servers: %1</source>
        <translation>Der Ordner der Server ist nicht auffindbar: %1</translation>
    </message>
    <message>
        <source>Not a usable server name: &quot;%1&quot;</source>
        <translation>Kein brauchbarer Servername: „%1“</translation>
    </message>
    <message>
        <source>Could not write the group list to the server file; the stored list was kept: %1</source>
        <translation>Die Gruppenliste ließ sich nicht in die Serverdatei schreiben; die gespeicherte Liste bleibt erhalten: %1</translation>
    </message>
    <message>
        <source>Not a usable newsgroup name: &quot;%1&quot;</source>
        <translation>Kein brauchbarer Name einer Newsgruppe: „%1“</translation>
    </message>
    <message>
        <source>Can not find directory for newsgroup: %1</source>
        <translation>Der Ordner der Newsgruppe ist nicht auffindbar: %1</translation>
    </message>
    <message>
        <source>server %1 sent no complete line for %2</source>
        <translation>Server %1 hat %2 lang keine vollständige Zeile gesendet</translation>
    </message>
    <message>
        <source>server %1 did not answer for %2</source>
        <translation>Server %1 hat %2 lang nicht geantwortet</translation>
    </message>
    <message>
        <source>News directory not found: %1</source>
        <translation>Der News-Ordner wurde nicht gefunden: %1</translation>
    </message>
    <message>
        <source>Outbox directory not found: %1</source>
        <translation>Der Ordner des Postausgangs wurde nicht gefunden: %1</translation>
    </message>
    <message>
        <source>Message to post not found: %1</source>
        <translation>Der zu sendende Artikel wurde nicht gefunden: %1</translation>
    </message>
    <message>
        <source>state attribute not found: %1</source>
        <translation>Der Zustand des zu sendenden Artikels ist nicht lesbar: %1</translation>
    </message>
    <message>
        <source>Tried to post an already posted message</source>
        <translation>Der Artikel wurde bereits gesendet und geht nicht noch einmal hinaus</translation>
    </message>
    <message>
        <source>Can not read the message to post: %1</source>
        <translation>Der zu sendende Artikel ist nicht lesbar: %1</translation>
    </message>
    <message>
        <source>The article was posted but could not be marked sent: %1</source>
        <translation>Der Artikel wurde gesendet, ließ sich aber nicht als gesendet markieren: %1</translation>
    </message>
</context>
<context>
    <name>AttachmentPane</name>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Save...</source>
        <translation>Speichern …</translation>
    </message>
    <message>
        <source>Save all...</source>
        <translation>Alle speichern …</translation>
    </message>
    <message>
        <source>Parts</source>
        <translation>Teile</translation>
    </message>
    <message>
        <source>The parts of the article: name, type and size; double-click one to open it</source>
        <translation>Die Teile des Artikels mit Name, Typ und Größe; ein Doppelklick öffnet einen Teil</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Bilder</translation>
    </message>
</context>
<context>
    <name>BApp</name>
    <message>
        <source>Parchlet

A Usenet news reader: it keeps every article as a file of its own, described by extended attributes.</source>
        <translation>Parchlet

Ein Usenet-Newsreader: Er legt jeden Artikel als eigene Datei ab, beschrieben durch erweiterte Attribute.</translation>
    </message>
    <message>
        <source>About Parchlet</source>
        <translation>Über Parchlet</translation>
    </message>
    <message>
        <source>Finally</source>
        <translation>Endlich</translation>
    </message>
    <message>
        <source>The log %1 in the working folder is a symbolic link; Parchlet leaves it alone and runs without a log</source>
        <translation>Das Protokoll %1 im Arbeitsordner ist ein symbolischer Link; Parchlet lässt es unangetastet und läuft ohne Protokoll</translation>
    </message>
</context>
<context>
    <name>Compose</name>
    <message>
        <source>Can not find news directory</source>
        <translation>Der News-Ordner ist nicht auffindbar</translation>
    </message>
    <message>
        <source>Can not find directory for newsgroup</source>
        <translation>Der Ordner der Newsgruppe ist nicht auffindbar</translation>
    </message>
    <message>
        <source>Can not find article file</source>
        <translation>Die Artikeldatei ist nicht auffindbar</translation>
    </message>
    <message>
        <source>The article names no address to reply to</source>
        <translation>Der Artikel nennt keine Adresse für eine Antwort</translation>
    </message>
    <message>
        <source>Can&apos;t find outbox directory</source>
        <translation>Der Ordner des Postausgangs ist nicht auffindbar</translation>
    </message>
    <message>
        <source>No article %1 in the outbox</source>
        <translation>Im Postausgang liegt kein Artikel %1</translation>
    </message>
    <message>
        <source>This article was sent already</source>
        <translation>Dieser Artikel wurde bereits gesendet</translation>
    </message>
    <message>
        <source>Can not delete the article from the outbox</source>
        <translation>Der Artikel lässt sich nicht aus dem Postausgang löschen</translation>
    </message>
    <message>
        <source>Can not find server attribute for file to post</source>
        <translation>Der zu sendende Artikel nennt keinen Server</translation>
    </message>
    <message>
        <source>Can&apos;t convert entry to file</source>
        <translation>Ein Eintrag im Postausgang lässt sich nicht als Datei öffnen</translation>
    </message>
    <message>
        <source>Could not save article to disk</source>
        <translation>Der Artikel ließ sich nicht auf dem Datenträger speichern</translation>
    </message>
    <message>
        <source>Spelling is not checked: Enchant found no spell checker</source>
        <translation>Die Rechtschreibung wird nicht geprüft: Enchant hat keine Rechtschreibprüfung gefunden</translation>
    </message>
    <message>
        <source>Spelling is not checked: there is no dictionary for %1 (install %2)</source>
        <translation>Die Rechtschreibung wird nicht geprüft: es gibt kein Wörterbuch für %1 (installieren Sie %2)</translation>
    </message>
    <message>
        <source>Spelling is not checked: this Parchlet was built without Enchant</source>
        <translation>Die Rechtschreibung wird nicht geprüft: dieses Parchlet wurde ohne Enchant gebaut</translation>
    </message>
</context>
<context>
    <name>ExternalEditor</name>
    <message>
        <source>The body could not be written for the editor: %1</source>
        <translation>Der Text ließ sich nicht für den Editor schreiben: %1</translation>
    </message>
    <message>
        <source>No editor is set: set VISUAL or EDITOR to the editor you want (such as &quot;gedit --wait&quot;), or choose the desktop&apos;s text editor</source>
        <translation>Kein Editor eingestellt: setzen Sie VISUAL oder EDITOR auf den gewünschten Editor (etwa „gedit --wait“) oder wählen Sie den Texteditor des Desktops</translation>
    </message>
    <message>
        <source>The editor %1 could not be started: %2</source>
        <translation>Der Editor %1 ließ sich nicht starten: %2</translation>
    </message>
    <message>
        <source>The editor %1 could not be started: there is no such command</source>
        <translation>Der Editor %1 ließ sich nicht starten: diesen Befehl gibt es nicht</translation>
    </message>
    <message>
        <source>The editor %1 could not be started: it can not be run</source>
        <translation>Der Editor %1 ließ sich nicht starten: er ist nicht ausführbar</translation>
    </message>
    <message>
        <source>The editor %1 ended with status %2; the body stays as it was</source>
        <translation>Der Editor %1 endete mit Status %2; der Text bleibt, wie er war</translation>
    </message>
    <message>
        <source>The editor&apos;s file %1 could not be read; the body stays as it was</source>
        <translation>Die Datei des Editors, %1, ließ sich nicht lesen; der Text bleibt, wie er war</translation>
    </message>
</context>
<context>
    <name>HeaderRow</name>
    <message>
        <source>watched</source>
        <translation>beobachtet</translation>
    </message>
    <message>
        <source>killed</source>
        <translation>ausgeblendet</translation>
    </message>
    <message>
        <source>unread</source>
        <translation>ungelesen</translation>
    </message>
    <message>
        <source>read</source>
        <translation>gelesen</translation>
    </message>
    <message>
        <source>body stored</source>
        <translation>Text gespeichert</translation>
    </message>
    <message>
        <source>body not fetched</source>
        <translation>Text nicht abgerufen</translation>
    </message>
</context>
<context>
    <name>LinkHandler</name>
    <message>
        <source>The link &quot;%1&quot; can&apos;t be opened: %2.</source>
        <translation>Der Link „%1“ lässt sich nicht öffnen: %2.</translation>
    </message>
    <message>
        <source>The link names the news server %1 (over TLS), which is not set up. Add it?</source>
        <translation>Der Link nennt den News-Server %1 (über TLS), der noch nicht eingerichtet ist. Soll er hinzugefügt werden?</translation>
    </message>
    <message>
        <source>The link names the news server %1, which is not set up. Add it?</source>
        <translation>Der Link nennt den News-Server %1, der noch nicht eingerichtet ist. Soll er hinzugefügt werden?</translation>
    </message>
    <message>
        <source>Add server</source>
        <translation>Server hinzufügen</translation>
    </message>
    <message>
        <source>To read %1, add a news server first under Application &gt; Preferences (Subscribe page: type its name after &quot;Add&quot; and press Enter).</source>
        <translation>Um %1 zu lesen, fügen Sie zuerst unter Programm &gt; Einstellungen einen News-Server hinzu (Seite „Abonnieren“: seinen Namen neben „Hinzufügen“ eingeben und die Eingabetaste drücken).</translation>
    </message>
    <message>
        <source>Subscribe</source>
        <translation>Abonnieren</translation>
    </message>
    <message>
        <source>You are not subscribed to %1. Subscribe to it on server %2?</source>
        <translation>Sie haben %1 nicht abonniert. Soll die Gruppe auf Server %2 abonniert werden?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>MStatusBar</name>
    <message>
        <source>%1 of %2 %3</source>
        <translation>%1 von %2 %3</translation>
    </message>
</context>
<context>
    <name>MWindow</name>
    <message>
        <source>Menu bar</source>
        <translation>Menüleiste</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Idle</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>header</source>
        <translation>Artikelkopf</translation>
    </message>
    <message>
        <source>headers</source>
        <translation>Artikelköpfen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>New Window</source>
        <translation>Neues Fenster</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>About ...</source>
        <translation>Über Parchlet …</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>News</source>
        <translation>Nachrichten</translation>
    </message>
    <message>
        <source>Get new headers</source>
        <translation>Neue Artikelköpfe abrufen</translation>
    </message>
    <message>
        <source>Post new article</source>
        <translation>Neuen Artikel schreiben</translation>
    </message>
    <message>
        <source>Post follow-up</source>
        <translation>Folgeartikel schreiben</translation>
    </message>
    <message>
        <source>Send pending messages</source>
        <translation>Wartende Artikel senden</translation>
    </message>
    <message>
        <source>Outbox</source>
        <translation>Postausgang</translation>
    </message>
    <message>
        <source>Mark selected group read</source>
        <translation>Gewählte Gruppe als gelesen markieren</translation>
    </message>
    <message>
        <source>Reply by mail</source>
        <translation>Per E-Mail antworten</translation>
    </message>
    <message>
        <source>Cancel article</source>
        <translation>Artikel zurückziehen</translation>
    </message>
    <message>
        <source>Supersede article</source>
        <translation>Artikel ersetzen</translation>
    </message>
    <message>
        <source>Get older headers</source>
        <translation>Ältere Artikelköpfe abrufen</translation>
    </message>
    <message>
        <source>Watch thread</source>
        <translation>Thread beobachten</translation>
    </message>
    <message>
        <source>Ignore thread</source>
        <translation>Thread ignorieren</translation>
    </message>
    <message>
        <source>Kill author</source>
        <translation>Autor ausblenden</translation>
    </message>
    <message>
        <source>Score…</source>
        <translation>Bewerten …</translation>
    </message>
    <message>
        <source>Show killed</source>
        <translation>Ausgeblendete zeigen</translation>
    </message>
    <message>
        <source>Article</source>
        <translation>Artikel</translation>
    </message>
    <message>
        <source>Save article...</source>
        <translation>Artikel speichern …</translation>
    </message>
    <message>
        <source>Save all attachments...</source>
        <translation>Alle Anhänge speichern …</translation>
    </message>
    <message>
        <source>Save binary...</source>
        <translation>Binärdatei speichern …</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Drucken …</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>All headers</source>
        <translation>Alle Kopfzeilen</translation>
    </message>
    <message>
        <source>Raw article</source>
        <translation>Artikel im Rohformat</translation>
    </message>
    <message>
        <source>Rot13</source>
        <translation>Rot13</translation>
    </message>
    <message>
        <source>Fixed-width font</source>
        <translation>Schrift mit fester Zeichenbreite</translation>
    </message>
    <message>
        <source>Images inline</source>
        <translation>Bilder im Text</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>Gruppen</translation>
    </message>
    <message>
        <source>The servers and the subscribed newsgroups, with their unread, stored and watched articles; choose a newsgroup to list its articles</source>
        <translation>Die Server und die abonnierten Newsgruppen mit ihren ungelesenen, gespeicherten und beobachteten Artikeln; wählen Sie eine Newsgruppe, um ihre Artikel aufzulisten</translation>
    </message>
    <message>
        <source>Articles</source>
        <translation>Artikelliste</translation>
    </message>
    <message>
        <source>The articles of the chosen newsgroup, by thread; the Status column says whether an article is read or unread, its body stored, and its thread watched</source>
        <translation>Die Artikel der gewählten Newsgruppe, nach Threads geordnet; die Spalte „Status“ zeigt, ob ein Artikel gelesen oder ungelesen ist, ob sein Text gespeichert ist und ob sein Thread beobachtet wird</translation>
    </message>
    <message>
        <source>The text of the chosen article; Space pages down and goes on to the next unread article, Backspace pages back</source>
        <translation>Der Text des gewählten Artikels; die Leertaste blättert weiter und springt zum nächsten ungelesenen Artikel, die Rücktaste blättert zurück</translation>
    </message>
    <message>
        <source>Lists only the articles whose subject or author contains this text</source>
        <translation>Zeigt nur die Artikel, deren Betreff oder Autor diesen Text enthält</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Header fetch</source>
        <translation>Abruf der Artikelköpfe</translation>
    </message>
    <message>
        <source>How many headers of the fetch have come</source>
        <translation>Wie viele Artikelköpfe bereits abgerufen sind</translation>
    </message>
    <message>
        <source>Stops fetching headers</source>
        <translation>Hält den Abruf der Artikelköpfe an</translation>
    </message>
    <message>
        <source>Orders the threads by their first or by their newest article</source>
        <translation>Ordnet die Threads nach ihrem ersten oder ihrem neuesten Artikel</translation>
    </message>
    <message>
        <source>Select a newsgroup to post to</source>
        <translation>Wählen Sie die Newsgruppe, in die Sie schreiben möchten</translation>
    </message>
    <message>
        <source>Fetching the whole article for the follow-up</source>
        <translation>Der vollständige Artikel wird für den Folgeartikel abgerufen</translation>
    </message>
    <message>
        <source>The article could not be fetched, so no follow-up was opened; try again</source>
        <translation>Der Artikel konnte nicht abgerufen werden, daher wurde kein Folgeartikel geöffnet; bitte erneut versuchen</translation>
    </message>
    <message>
        <source>Fetching the whole article for the reply by mail</source>
        <translation>Der vollständige Artikel wird für die Antwort per E-Mail abgerufen</translation>
    </message>
    <message>
        <source>The article could not be fetched, so no reply went to the mail program; try again</source>
        <translation>Der Artikel konnte nicht abgerufen werden, daher ging keine Antwort an das E-Mail-Programm; bitte erneut versuchen</translation>
    </message>
    <message>
        <source>Fetching the whole article to cancel it</source>
        <translation>Der vollständige Artikel wird abgerufen, um ihn zurückzuziehen</translation>
    </message>
    <message>
        <source>The article could not be fetched, so nothing was cancelled; try again</source>
        <translation>Der Artikel konnte nicht abgerufen werden, daher wurde nichts zurückgezogen; bitte erneut versuchen</translation>
    </message>
    <message>
        <source>Fetching the whole article to supersede it</source>
        <translation>Der vollständige Artikel wird abgerufen, um ihn zu ersetzen</translation>
    </message>
    <message>
        <source>The article could not be fetched, so no new version was opened; try again</source>
        <translation>Der Artikel konnte nicht abgerufen werden, daher wurde keine neue Fassung geöffnet; bitte erneut versuchen</translation>
    </message>
    <message>
        <source>Only your own articles can be cancelled</source>
        <translation>Nur eigene Artikel können zurückgezogen werden</translation>
    </message>
    <message>
        <source>Only your own articles can be superseded</source>
        <translation>Nur eigene Artikel können ersetzt werden</translation>
    </message>
    <message>
        <source>The desktop has no mail program to hand the reply to</source>
        <translation>Der Desktop hat kein E-Mail-Programm, an das die Antwort gehen könnte</translation>
    </message>
    <message>
        <source>Cancel &quot;%1&quot;? The servers are asked to remove it everywhere; this can not be taken back.</source>
        <translation>„%1“ zurückziehen? Die Server werden gebeten, den Artikel überall zu löschen; das lässt sich nicht rückgängig machen.</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Behalten</translation>
    </message>
    <message>
        <source>Supersede %1</source>
        <translation>%1 ersetzen</translation>
    </message>
    <message>
        <source>The body of this article is not fetched yet: double-click the article or press Enter to fetch it.</source>
        <translation>Der Text dieses Artikels ist noch nicht abgerufen: Doppelklicken Sie auf den Artikel oder drücken Sie die Eingabetaste, um ihn abzurufen.</translation>
    </message>
    <message>
        <source>Select a file posted in parts (a row that counts its parts) to save it</source>
        <translation>Wählen Sie eine in Teilen gesendete Datei (eine Zeile, die ihre Teile zählt), um sie zu speichern</translation>
    </message>
    <message>
        <source>A file posted in parts is being saved already; wait until it is done</source>
        <translation>Es wird bereits eine in Teilen gesendete Datei gespeichert; bitte warten Sie, bis das erledigt ist</translation>
    </message>
    <message>
        <source>%1.
Save the parts that are here? The file will be incomplete.</source>
        <translation>%1.
Die vorhandenen Teile speichern? Die Datei wird unvollständig sein.</translation>
    </message>
    <message>
        <source>Save binary</source>
        <translation>Binärdatei speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Fetching %1 parts of %2</source>
        <translation>%1 Teile von %2 werden abgerufen</translation>
    </message>
    <message>
        <source>Joining %1</source>
        <translation>%1 wird zusammengesetzt</translation>
    </message>
    <message>
        <source>Saved %1: %2</source>
        <translation>%1 gespeichert: %2</translation>
    </message>
    <message>
        <source>No groups yet. To begin, add a server under Application &gt; Preferences (Subscribe page: type its name after &quot;Add&quot; and press Enter), choose &quot;Get list&quot;, then double-click a group to subscribe to it.</source>
        <translation>Noch keine Gruppen. Fügen Sie zu Beginn unter Programm &gt; Einstellungen einen Server hinzu (Seite „Abonnieren“: seinen Namen hinter „Hinzufügen“ eingeben und die Eingabetaste drücken), wählen Sie „Liste abrufen“ und doppelklicken Sie dann auf eine Gruppe, um sie zu abonnieren.</translation>
    </message>
    <message>
        <source>Choose a group to get its older headers</source>
        <translation>Wählen Sie eine Gruppe, um ihre älteren Artikelköpfe abzurufen</translation>
    </message>
    <message>
        <source>Choose a group under the server to mark it read</source>
        <translation>Wählen Sie eine Gruppe unter dem Server, um sie als gelesen zu markieren</translation>
    </message>
    <message>
        <source>Filter:</source>
        <translation>Filter:</translation>
    </message>
    <message>
        <source>Threads by newest article</source>
        <translation>Threads nach neuestem Artikel</translation>
    </message>
    <message>
        <source>Threads by first article</source>
        <translation>Threads nach erstem Artikel</translation>
    </message>
    <message>
        <source>No unread article further down</source>
        <translation>Weiter unten kein ungelesener Artikel</translation>
    </message>
    <message>
        <source>No unread article further up</source>
        <translation>Weiter oben kein ungelesener Artikel</translation>
    </message>
    <message>
        <source>On to %1, which has unread articles</source>
        <translation>Weiter zu %1 mit ungelesenen Artikeln</translation>
    </message>
    <message>
        <source>No unread article left in %1; on to %2</source>
        <translation>Kein ungelesener Artikel mehr in %1; weiter zu %2</translation>
    </message>
    <message>
        <source>No unread article in %1</source>
        <translation>Kein ungelesener Artikel in %1</translation>
    </message>
    <message>
        <source>The desktop has no program to open %1 with</source>
        <translation>Der Desktop hat kein Programm, mit dem sich %1 öffnen lässt</translation>
    </message>
    <message>
        <source>Save attachment</source>
        <translation>Anhang speichern</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1 gespeichert</translation>
    </message>
    <message>
        <source>Save all attachments</source>
        <translation>Alle Anhänge speichern</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is in %2 already.</source>
        <translation>„%1“ liegt bereits in %2.</translation>
    </message>
    <message>
        <source>Save all</source>
        <translation>Alle speichern</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Überspringen</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>Beide behalten</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Saved %1 file in %2</source>
        <translation>%1 Datei in %2 gespeichert</translation>
    </message>
    <message>
        <source>Saved %1 files in %2</source>
        <translation>%1 Dateien in %2 gespeichert</translation>
    </message>
    <message>
        <source>Save article</source>
        <translation>Artikel speichern</translation>
    </message>
    <message>
        <source>Printed %1</source>
        <translation>%1 gedruckt</translation>
    </message>
    <message>
        <source>Select an article first</source>
        <translation>Wählen Sie zuerst einen Artikel</translation>
    </message>
    <message>
        <source>Watching the thread &quot;%1&quot;</source>
        <translation>Der Thread „%1“ wird beobachtet</translation>
    </message>
    <message>
        <source>Ignoring the thread &quot;%1&quot;</source>
        <translation>Der Thread „%1“ wird ignoriert</translation>
    </message>
    <message>
        <source>The author of this article gives no address to kill</source>
        <translation>Der Autor dieses Artikels nennt keine Adresse, die sich ausblenden ließe</translation>
    </message>
    <message>
        <source>Killing the articles of %1</source>
        <translation>Die Artikel von %1 werden ausgeblendet</translation>
    </message>
    <message>
        <source>Scoring %1: %2 of %3 articles</source>
        <translation>Bewertung von %1: %2 von %3 Artikeln</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Unread</source>
        <translation>Ungelesen</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Artikel</translation>
    </message>
    <message>
        <source>Watched</source>
        <translation>Beobachtet</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>Zeilen</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Betreff</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Autor</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Bewertung</translation>
    </message>
    <message>
        <source>The group %1 is not subscribed</source>
        <translation>Die Gruppe %1 ist nicht abonniert</translation>
    </message>
    <message>
        <source>The article &lt;%1&gt; is not stored here, and there is no server to fetch it from: add one under Application &gt; Preferences</source>
        <translation>Der Artikel &lt;%1&gt; ist hier nicht gespeichert, und es gibt keinen Server, von dem er sich abrufen ließe: fügen Sie unter Programm &gt; Einstellungen einen hinzu</translation>
    </message>
    <message>
        <source>No server gave the article &lt;%1&gt;</source>
        <translation>Kein Server lieferte den Artikel &lt;%1&gt;</translation>
    </message>
    <message>
        <source>No server gave the article &lt;%1&gt; (%2)</source>
        <translation>Kein Server lieferte den Artikel &lt;%1&gt; (%2)</translation>
    </message>
    <message>
        <source>News directory not found</source>
        <translation>Der News-Ordner wurde nicht gefunden</translation>
    </message>
    <message>
        <source>Can not find the news directory</source>
        <translation>Der News-Ordner ist nicht auffindbar</translation>
    </message>
    <message>
        <source>Can not find directory for newsgroup</source>
        <translation>Der Ordner der Newsgruppe ist nicht auffindbar</translation>
    </message>
    <message>
        <source>Can&apos;t convert BEntry to article file</source>
        <translation>Ein Eintrag ließ sich nicht als Artikeldatei lesen</translation>
    </message>
    <message>
        <source>Can not open article file</source>
        <translation>Die Artikeldatei lässt sich nicht öffnen</translation>
    </message>
    <message>
        <source>Can not write the state of the article</source>
        <translation>Der Zustand des Artikels lässt sich nicht speichern</translation>
    </message>
    <message>
        <source>Could not save %1: %2</source>
        <translation>%1 konnte nicht gespeichert werden: %2</translation>
    </message>
    <message>
        <source>Can not open the folder %1</source>
        <translation>Der Ordner %1 lässt sich nicht öffnen</translation>
    </message>
    <message>
        <source>The rule could not be written to %1 (%2)</source>
        <translation>Die Regel konnte nicht in %1 geschrieben werden (%2)</translation>
    </message>
    <message>
        <source>Not every article of %1 could be scored again (%2)</source>
        <translation>Nicht jeder Artikel von %1 ließ sich neu bewerten (%2)</translation>
    </message>
    <message>
        <source>Can not read attribute &quot;%1&quot;</source>
        <translation>Das Attribut „%1“ ist nicht lesbar</translation>
    </message>
</context>
<context>
    <name>Network</name>
    <message>
        <source>connection refused</source>
        <translation>Verbindung abgelehnt</translation>
    </message>
    <message>
        <source>no such host</source>
        <translation>unbekannter Rechner</translation>
    </message>
    <message>
        <source>timed out</source>
        <translation>Zeitüberschreitung</translation>
    </message>
    <message>
        <source>the compressed stream is broken</source>
        <translation>der komprimierte Datenstrom ist beschädigt</translation>
    </message>
    <message>
        <source>unreachable</source>
        <translation>nicht erreichbar</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>unbekannter Fehler</translation>
    </message>
    <message>
        <source>the certificate was accepted</source>
        <translation>das Zertifikat wurde angenommen</translation>
    </message>
    <message>
        <source>the certificate has expired</source>
        <translation>das Zertifikat ist abgelaufen</translation>
    </message>
    <message>
        <source>the certificate is not valid yet</source>
        <translation>das Zertifikat ist noch nicht gültig</translation>
    </message>
    <message>
        <source>the certificate is for another host name</source>
        <translation>das Zertifikat gilt für einen anderen Rechnernamen</translation>
    </message>
    <message>
        <source>the certificate is self-signed</source>
        <translation>das Zertifikat ist selbst signiert</translation>
    </message>
    <message>
        <source>the certificate&apos;s issuer is unknown</source>
        <translation>der Aussteller des Zertifikats ist unbekannt</translation>
    </message>
    <message>
        <source>the certificate could not be verified</source>
        <translation>das Zertifikat ließ sich nicht prüfen</translation>
    </message>
    <message>
        <source>the secure connection could not be set up</source>
        <translation>die sichere Verbindung ließ sich nicht aufbauen</translation>
    </message>
    <message>
        <source>timed out while setting up the secure connection</source>
        <translation>Zeitüberschreitung beim Aufbau der sicheren Verbindung</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1 (SHA-256 fingerprint %2)</source>
        <translation>%1 (SHA-256-Fingerabdruck %2)</translation>
    </message>
    <message>
        <source>%1 (SHA-256 fingerprint %2), and it is not the trusted certificate %3</source>
        <translation>%1 (SHA-256-Fingerabdruck %2), und es ist nicht das Zertifikat %3, dem vertraut wird</translation>
    </message>
</context>
<context>
    <name>NewArrivals</name>
    <message>
        <source>%1 (in %2)</source>
        <translation>%1 (in %2)</translation>
    </message>
    <message>
        <source>and one more</source>
        <translation>und ein weiterer</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <source>1 new article in %2</source>
        <translation>1 neuer Artikel in %2</translation>
    </message>
    <message>
        <source>%1 new articles in %2</source>
        <translation>%1 neue Artikel in %2</translation>
    </message>
    <message>
        <source>A watched thread has a new answer</source>
        <translation>Ein beobachteter Thread hat eine neue Antwort</translation>
    </message>
    <message>
        <source>Watched threads have new answers</source>
        <translation>Beobachtete Threads haben neue Antworten</translation>
    </message>
    <message>
        <source>New articles</source>
        <translation>Neue Artikel</translation>
    </message>
</context>
<context>
    <name>NewsLink</name>
    <message>
        <source>it holds a broken percent escape</source>
        <translation>er enthält eine fehlerhafte Prozentkodierung</translation>
    </message>
    <message>
        <source>its port is not a number from 1 to 65535</source>
        <translation>sein Port ist keine Zahl von 1 bis 65535</translation>
    </message>
    <message>
        <source>it names no server</source>
        <translation>er nennt keinen Server</translation>
    </message>
    <message>
        <source>its server address is not closed by &quot;]&quot;</source>
        <translation>seine Serveradresse wird nicht mit „]“ geschlossen</translation>
    </message>
    <message>
        <source>its server address is not an IPv6 address</source>
        <translation>seine Serveradresse ist keine IPv6-Adresse</translation>
    </message>
    <message>
        <source>its server name holds characters a host name can&apos;t hold</source>
        <translation>sein Servername enthält Zeichen, die in keinem Rechnernamen stehen können</translation>
    </message>
    <message>
        <source>its server name is followed by something other than a port</source>
        <translation>auf seinen Servernamen folgt etwas anderes als ein Port</translation>
    </message>
    <message>
        <source>a newsgroup&apos;s name is made of letters, digits, &quot;+&quot;, &quot;-&quot; and &quot;_&quot; between dots</source>
        <translation>der Name einer Newsgruppe besteht aus Buchstaben, Ziffern, „+“, „-“ und „_“ zwischen Punkten</translation>
    </message>
    <message>
        <source>its group pattern holds characters no newsgroup&apos;s name holds</source>
        <translation>sein Gruppenmuster enthält Zeichen, die im Namen keiner Newsgruppe stehen</translation>
    </message>
    <message>
        <source>its message-id is not of the form part@domain in printable characters</source>
        <translation>seine Message-ID hat nicht die Form teil@domain aus druckbaren Zeichen</translation>
    </message>
    <message>
        <source>it names no newsgroup after the server</source>
        <translation>er nennt nach dem Server keine Newsgruppe</translation>
    </message>
    <message>
        <source>what follows the newsgroup is not an article number</source>
        <translation>was auf die Newsgruppe folgt, ist keine Artikelnummer</translation>
    </message>
    <message>
        <source>it is too long</source>
        <translation>er ist zu lang</translation>
    </message>
    <message>
        <source>it is not a news link (news:, snews: or nntp:)</source>
        <translation>er ist kein News-Link (news:, snews: oder nntp:)</translation>
    </message>
    <message>
        <source>it holds blanks or characters that a link must percent-encode</source>
        <translation>er enthält Leerzeichen oder Zeichen, die ein Link prozentkodieren muss</translation>
    </message>
    <message>
        <source>it holds a &quot;?&quot; or &quot;#&quot;, which a news link has no use for</source>
        <translation>er enthält ein „?“ oder „#“, mit dem ein News-Link nichts anfangen kann</translation>
    </message>
    <message>
        <source>an nntp: link names its server, as in nntp://host/group</source>
        <translation>ein nntp:-Link nennt seinen Server, etwa nntp://rechner/gruppe</translation>
    </message>
</context>
<context>
    <name>OutboxWindow</name>
    <message>
        <source>State</source>
        <translation>Zustand</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Gruppe</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Betreff</translation>
    </message>
    <message>
        <source>Refusal</source>
        <translation>Ablehnung</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Send again</source>
        <translation>Erneut senden</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Outbox</source>
        <translation>Postausgang</translation>
    </message>
    <message>
        <source>The articles written here: those still to be sent, those sent, and those a server refused, with its reason</source>
        <translation>Die hier geschriebenen Artikel: die noch zu sendenden, die gesendeten und die von einem Server abgelehnten samt Begründung</translation>
    </message>
    <message>
        <source>Select an article in the outbox first</source>
        <translation>Wählen Sie zuerst einen Artikel im Postausgang</translation>
    </message>
    <message>
        <source>This article was sent already</source>
        <translation>Dieser Artikel wurde bereits gesendet</translation>
    </message>
    <message>
        <source>Edit %1</source>
        <translation>%1 bearbeiten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Delete this article from the outbox? It has not been sent.</source>
        <translation>Diesen Artikel aus dem Postausgang löschen? Er wurde noch nicht gesendet.</translation>
    </message>
    <message>
        <source>pending</source>
        <translation>wartend</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>gesendet</translation>
    </message>
    <message>
        <source>Can&apos;t find outbox directory</source>
        <translation>Der Ordner des Postausgangs ist nicht auffindbar</translation>
    </message>
    <message>
        <source>Can not read the article in the outbox</source>
        <translation>Der Artikel im Postausgang lässt sich nicht lesen</translation>
    </message>
    <message>
        <source>Can not find the article in the outbox</source>
        <translation>Der Artikel ist im Postausgang nicht auffindbar</translation>
    </message>
</context>
<context>
    <name>OutgoingArticle</name>
    <message>
        <source>Can not find outgoing directory</source>
        <translation>Der Ordner des Postausgangs ist nicht auffindbar</translation>
    </message>
    <message>
        <source>Can not read the local time</source>
        <translation>Die Ortszeit ist nicht lesbar</translation>
    </message>
    <message>
        <source>The subject must be one line</source>
        <translation>Der Betreff darf nur eine Zeile lang sein</translation>
    </message>
    <message>
        <source>Directory for newsgroup not found</source>
        <translation>Kein Ordner für die Newsgruppe gefunden</translation>
    </message>
    <message>
        <source>The answered article&apos;s message-id is not usable</source>
        <translation>Die Message-ID des beantworteten Artikels ist nicht brauchbar</translation>
    </message>
    <message>
        <source>Every header line must be one line</source>
        <translation>Jede Kopfzeile darf nur eine Zeile lang sein</translation>
    </message>
    <message>
        <source>Can not find settings directory</source>
        <translation>Der Ordner der Einstellungen ist nicht auffindbar</translation>
    </message>
    <message>
        <source>The identity &quot;%1&quot; is not there any more; choose another one</source>
        <translation>Die Identität „%1“ gibt es nicht mehr; wählen Sie eine andere</translation>
    </message>
    <message>
        <source>The user name and e-mail address must be one line each</source>
        <translation>Name und E-Mail-Adresse dürfen jeweils nur eine Zeile lang sein</translation>
    </message>
    <message>
        <source>The organisation must be one line</source>
        <translation>Die Organisation darf nur eine Zeile lang sein</translation>
    </message>
    <message>
        <source>Can not find settings file</source>
        <translation>Die Einstellungsdatei fehlt</translation>
    </message>
    <message>
        <source>Can not read users email address</source>
        <translation>Ihre E-Mail-Adresse ist nicht lesbar</translation>
    </message>
    <message>
        <source>Can not read users name</source>
        <translation>Ihr Name ist nicht lesbar</translation>
    </message>
</context>
<context>
    <name>PostWindow</name>
    <message>
        <source>Post new article</source>
        <translation>Neuen Artikel schreiben</translation>
    </message>
    <message>
        <source>Identity</source>
        <translation>Identität</translation>
    </message>
    <message>
        <source>Newsgroups</source>
        <translation>Newsgruppen</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Betreff</translation>
    </message>
    <message>
        <source>Body</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>The text of the article; your signature goes below it</source>
        <translation>Der Text des Artikels; Ihre Signatur kommt darunter</translation>
    </message>
    <message>
        <source>Article</source>
        <translation>Artikel</translation>
    </message>
    <message>
        <source>Send now</source>
        <translation>Jetzt senden</translation>
    </message>
    <message>
        <source>Send later</source>
        <translation>Später senden</translation>
    </message>
    <message>
        <source>Post follow up to %1</source>
        <translation>Folgeartikel zu %1 schreiben</translation>
    </message>
    <message>
        <source>to %1, as the article asks</source>
        <translation>an %1, wie es der Artikel wünscht</translation>
    </message>
    <message>
        <source>the author asks for answers by mail</source>
        <translation>der Autor bittet um Antworten per E-Mail</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>This article has not been sent. Keep it in the outbox to send later, or discard it?</source>
        <translation>Dieser Artikel wurde nicht gesendet. Im Postausgang behalten, um ihn später zu senden, oder verwerfen?</translation>
    </message>
    <message>
        <source>Edit in external editor</source>
        <translation>Im externen Editor bearbeiten</translation>
    </message>
    <message>
        <source>An article without a subject</source>
        <translation>Ein Artikel ohne Betreff</translation>
    </message>
    <message>
        <source>&quot;%1&quot;</source>
        <translation>„%1“</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 an %2</translation>
    </message>
    <message>
        <source>%1 was not sent when Parchlet last ended. Open it to go on writing, or discard it?</source>
        <translation>%1 wurde beim letzten Beenden von Parchlet nicht gesendet. Öffnen, um weiterzuschreiben, oder verwerfen?</translation>
    </message>
    <message>
        <source>%1 was not sent when Parchlet last ended (kept %2). Open it to go on writing, or discard it?</source>
        <translation>%1 wurde beim letzten Beenden von Parchlet nicht gesendet (gesichert %2). Öffnen, um weiterzuschreiben, oder verwerfen?</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Später</translation>
    </message>
    <message>
        <source>(no name and address yet: set them under Preferences)</source>
        <translation>(noch kein Name und keine Adresse: bitte unter Einstellungen eintragen)</translation>
    </message>
    <message>
        <source>Goes to %1</source>
        <translation>Geht an %1</translation>
    </message>
    <message>
        <source>Goes to %1, whose group list names %2 (not subscribed)</source>
        <translation>Geht an %1, dessen Gruppenliste %2 nennt (nicht abonniert)</translation>
    </message>
    <message>
        <source>The body is open in an editor already; it comes back here when that editor ends</source>
        <translation>Der Text ist bereits in einem Editor geöffnet; er kommt hierher zurück, sobald dieser Editor beendet wird</translation>
    </message>
    <message>
        <source>The body is open in %1; its text comes back here when the editor ends</source>
        <translation>Der Text ist in %1 geöffnet; er kommt hierher zurück, sobald der Editor beendet wird</translation>
    </message>
    <message>
        <source>The text from %1 is in the body (Undo brings back what was there)</source>
        <translation>Der Text aus %1 steht jetzt im Artikel (Rückgängig holt den vorigen Text zurück)</translation>
    </message>
    <message>
        <source>%1 ended at once without a change; if it opens the file in an editor window that is open already, set VISUAL to a command that waits (such as &quot;gedit --wait&quot;)</source>
        <translation>%1 wurde sofort ohne Änderung beendet; falls er die Datei in einem bereits offenen Editorfenster öffnet, setzen Sie VISUAL auf einen Befehl, der wartet (etwa „gedit --wait“)</translation>
    </message>
    <message>
        <source>Can not find settings file: enter your name and e-mail address under Preferences, then send again</source>
        <translation>Die Einstellungsdatei fehlt: tragen Sie unter Einstellungen Ihren Namen und Ihre E-Mail-Adresse ein und senden Sie dann erneut</translation>
    </message>
    <message>
        <source>Can not read users email address: enter your e-mail address under Preferences, then send again</source>
        <translation>Ihre E-Mail-Adresse ist nicht lesbar: tragen Sie sie unter Einstellungen ein und senden Sie dann erneut</translation>
    </message>
    <message>
        <source>Can not read users name: enter your name under Preferences, then send again</source>
        <translation>Ihr Name ist nicht lesbar: tragen Sie ihn unter Einstellungen ein und senden Sie dann erneut</translation>
    </message>
    <message>
        <source>Directory for newsgroup not found: put a subscribed newsgroup in the Newsgroups field, then send again</source>
        <translation>Kein Ordner für die Newsgruppe gefunden: tragen Sie eine abonnierte Newsgruppe in das Feld „Newsgruppen“ ein und senden Sie dann erneut</translation>
    </message>
    <message>
        <source>The subject must be one line: make the subject one line, then send again</source>
        <translation>Der Betreff darf nur eine Zeile lang sein: entfernen Sie die Zeilenumbrüche und senden Sie dann erneut</translation>
    </message>
    <message>
        <source>%1; the article stays in this window</source>
        <translation>%1; der Artikel bleibt in diesem Fenster</translation>
    </message>
    <message>
        <source>The article was saved, but its earlier version could not be removed from the outbox</source>
        <translation>Der Artikel wurde gespeichert, aber seine frühere Fassung ließ sich nicht aus dem Postausgang entfernen</translation>
    </message>
</context>
<context>
    <name>PostingPlan</name>
    <message>
        <source>%1 and %2</source>
        <translation>%1 und %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Put a newsgroup in the Newsgroups field</source>
        <translation>Tragen Sie eine Newsgruppe in das Feld „Newsgruppen“ ein</translation>
    </message>
    <message>
        <source>The group %1 is in no stored group list: check its name, or fetch the group list of its server first</source>
        <translation>Die Gruppe %1 steht in keiner gespeicherten Gruppenliste: prüfen Sie ihren Namen oder rufen Sie zuerst die Gruppenliste ihres Servers ab</translation>
    </message>
    <message>
        <source>The group %1 takes no articles from here: %2 lists it as not for posting</source>
        <translation>Die Gruppe %1 nimmt von hier keine Artikel an: %2 führt sie als nicht beschreibbar</translation>
    </message>
    <message>
        <source>The group %1 takes no articles: %2 lists it as closed</source>
        <translation>Die Gruppe %1 nimmt keine Artikel an: %2 führt sie als geschlossen</translation>
    </message>
    <message>
        <source>%1 is moderated: the article goes to the moderator first and appears once approved</source>
        <translation>%1 ist moderiert: der Artikel geht zuerst an den Moderator und erscheint, sobald er freigegeben ist</translation>
    </message>
    <message>
        <source>%1 are moderated: the article goes to the moderator first and appears once approved</source>
        <translation>%1 sind moderiert: der Artikel geht zuerst an den Moderator und erscheint, sobald er freigegeben ist</translation>
    </message>
    <message>
        <source>%1 could not be checked: no group list of %2 is stored</source>
        <translation>%1 ließ sich nicht prüfen: keine Gruppenliste von %2 ist gespeichert</translation>
    </message>
    <message>
        <source>Can not read server attribute for newsgroup</source>
        <translation>Der Server der Newsgruppe ist nicht lesbar</translation>
    </message>
    <message>
        <source>News directory not found</source>
        <translation>Der News-Ordner wurde nicht gefunden</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>Not a usable server name: &quot;%1&quot;</source>
        <translation>Kein brauchbarer Servername: „%1“</translation>
    </message>
    <message>
        <source>Not a usable server name: &quot;%1&quot;; write host, host:port or [v6address]:port, the port a number from 1 to 65535</source>
        <translation>Kein brauchbarer Servername: „%1“; schreiben Sie Rechner, Rechner:Port oder [v6-Adresse]:Port, der Port eine Zahl von 1 bis 65535</translation>
    </message>
    <message>
        <source>The keyring that holds the password of %1 is not available. Store the password in the server file instead?</source>
        <translation>Der Schlüsselbund mit dem Passwort für %1 ist nicht verfügbar. Das Passwort stattdessen in der Serverdatei speichern?</translation>
    </message>
    <message>
        <source>No keyring answered: the password of %1 is kept in its server file, which only you can read</source>
        <translation>Kein Schlüsselbund hat geantwortet: das Passwort für %1 liegt in seiner Serverdatei, die nur Sie lesen können</translation>
    </message>
    <message>
        <source>Nothing selected in serverlist</source>
        <translation>In der Serverliste ist nichts gewählt</translation>
    </message>
    <message>
        <source>Nothing selected in grouplist</source>
        <translation>In der Gruppenliste ist nichts gewählt</translation>
    </message>
    <message>
        <source>Not a usable group name: &quot;%1&quot;</source>
        <translation>Kein brauchbarer Gruppenname: „%1“</translation>
    </message>
    <message>
        <source>Could not note how far back the first fetch of %1 goes</source>
        <translation>Es ließ sich nicht vermerken, wie weit der erste Abruf von %1 zurückreicht</translation>
    </message>
    <message>
        <source>The label &quot;%1&quot; can not name an identity: use letters, digits, &quot;.&quot;, &quot;-&quot; and &quot;_&quot;</source>
        <translation>Die Bezeichnung „%1“ taugt nicht als Name einer Identität: verwenden Sie Buchstaben, Ziffern, „.“, „-“ und „_“</translation>
    </message>
    <message>
        <source>The signature file&apos;s name must be one line</source>
        <translation>Der Name der Signaturdatei darf nur eine Zeile lang sein</translation>
    </message>
    <message>
        <source>The spelling language &quot;%1&quot; is no language name (en_US, de_DE, none)</source>
        <translation>Die Sprache „%1“ für die Rechtschreibprüfung ist kein Sprachname (en_US, de_DE, none)</translation>
    </message>
    <message>
        <source>Settings directory not found</source>
        <translation>Der Ordner der Einstellungen wurde nicht gefunden</translation>
    </message>
    <message>
        <source>There is no identity &quot;%1&quot;</source>
        <translation>Es gibt keine Identität „%1“</translation>
    </message>
    <message>
        <source>Set your name and e-mail address first (the default identity)</source>
        <translation>Tragen Sie zuerst Ihren Namen und Ihre E-Mail-Adresse ein (die Standardidentität)</translation>
    </message>
    <message>
        <source>Can not create file for userprefs</source>
        <translation>Die Datei der Benutzereinstellungen lässt sich nicht anlegen</translation>
    </message>
    <message>
        <source>Can not write userprefs: %1</source>
        <translation>Die Benutzereinstellungen lassen sich nicht schreiben: %1</translation>
    </message>
    <message>
        <source>The user name must be one line</source>
        <translation>Der Name darf nur eine Zeile lang sein</translation>
    </message>
    <message>
        <source>The organization must be one line</source>
        <translation>Die Organisation darf nur eine Zeile lang sein</translation>
    </message>
    <message>
        <source>The group pattern &quot;%1&quot; must be one word, such as comp.lang.*</source>
        <translation>Das Gruppenmuster „%1“ muss ein einzelnes Wort sein, etwa comp.lang.*</translation>
    </message>
    <message>
        <source>The identity has too many group patterns</source>
        <translation>Die Identität hat zu viele Gruppenmuster</translation>
    </message>
    <message>
        <source>The default identity stays; change it with a name and an address</source>
        <translation>Die Standardidentität bleibt bestehen; ändern Sie sie mit einem Namen und einer Adresse</translation>
    </message>
    <message>
        <source>Can not remove the identity &quot;%1&quot;</source>
        <translation>Die Identität „%1“ lässt sich nicht entfernen</translation>
    </message>
    <message>
        <source>The e-mail address must be one line</source>
        <translation>Die E-Mail-Adresse darf nur eine Zeile lang sein</translation>
    </message>
    <message>
        <source>The e-mail address &quot;%1&quot; does not look like an address (name@example.net)</source>
        <translation>Die E-Mail-Adresse „%1“ sieht nicht wie eine Adresse aus (name@example.net)</translation>
    </message>
    <message>
        <source>Can not read file for userprefs</source>
        <translation>Die Datei der Benutzereinstellungen ist nicht lesbar</translation>
    </message>
    <message>
        <source>Could not find the server settings folder</source>
        <translation>Der Ordner der Servereinstellungen ist nicht auffindbar</translation>
    </message>
    <message>
        <source>Can not find server file</source>
        <translation>Die Serverdatei ist nicht auffindbar</translation>
    </message>
    <message>
        <source>Can not create server file: %1</source>
        <translation>Die Serverdatei lässt sich nicht anlegen: %1</translation>
    </message>
    <message>
        <source>Can not store how to connect to the server: %1</source>
        <translation>Wie die Verbindung zum Server aufgebaut wird, lässt sich nicht speichern: %1</translation>
    </message>
    <message>
        <source>Can not store the compression setting: %1</source>
        <translation>Die Einstellung zur Kompression lässt sich nicht speichern: %1</translation>
    </message>
    <message>
        <source>Not a SHA-256 fingerprint: &quot;%1&quot; (64 hex digits, with or without colons)</source>
        <translation>Kein SHA-256-Fingerabdruck: „%1“ (64 Hexadezimalziffern, mit oder ohne Doppelpunkte)</translation>
    </message>
    <message>
        <source>Can not store the trusted certificate: %1</source>
        <translation>Das Zertifikat, dem vertraut wird, lässt sich nicht speichern: %1</translation>
    </message>
    <message>
        <source>Can not remove server file: %1</source>
        <translation>Die Serverdatei lässt sich nicht entfernen: %1</translation>
    </message>
    <message>
        <source>Can not write login attributes: %1</source>
        <translation>Die Anmeldedaten lassen sich nicht schreiben: %1</translation>
    </message>
    <message>
        <source>Can&apos;t find &quot;News&quot; directory</source>
        <translation>Der Ordner „News“ ist nicht auffindbar</translation>
    </message>
    <message>
        <source>Could not create directory for newsgroup</source>
        <translation>Der Ordner für die Newsgruppe ließ sich nicht anlegen</translation>
    </message>
    <message>
        <source>Cant write attribute %1</source>
        <translation>Das Attribut %1 lässt sich nicht schreiben</translation>
    </message>
    <message>
        <source>News directory not found</source>
        <translation>Der News-Ordner wurde nicht gefunden</translation>
    </message>
    <message>
        <source>Entry for subscribed group not found</source>
        <translation>Der Eintrag der abonnierten Gruppe wurde nicht gefunden</translation>
    </message>
    <message>
        <source>Could not delete directory of newsgroup</source>
        <translation>Der Ordner der Newsgruppe ließ sich nicht löschen</translation>
    </message>
</context>
<context>
    <name>PrefsWindow</name>
    <message>
        <source>Plain (port 119)</source>
        <translation>Unverschlüsselt (Port 119)</translation>
    </message>
    <message>
        <source>TLS (port 563)</source>
        <translation>TLS (Port 563)</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Organization</source>
        <translation>Organisation</translation>
    </message>
    <message>
        <source>Emailaddress:</source>
        <translation>E-Mail-Adresse:</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Get list</source>
        <translation>Liste abrufen</translation>
    </message>
    <message>
        <source>Compress</source>
        <translation>Komprimieren</translation>
    </message>
    <message>
        <source>Trust certificate</source>
        <translation>Zertifikat vertrauen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>group</source>
        <translation>Gruppe</translation>
    </message>
    <message>
        <source>groups</source>
        <translation>Gruppen</translation>
    </message>
    <message>
        <source>Fetch new headers at start</source>
        <translation>Beim Start neue Artikelköpfe abrufen</translation>
    </message>
    <message>
        <source>Fetch new headers every</source>
        <translation>Neue Artikelköpfe abrufen im Abstand von</translation>
    </message>
    <message>
        <source>Tell me when a watched thread gets an answer</source>
        <translation>Melden, wenn ein beobachteter Thread eine Antwort bekommt</translation>
    </message>
    <message>
        <source>Tell me when a group gets new articles</source>
        <translation>Melden, wenn eine Gruppe neue Artikel bekommt</translation>
    </message>
    <message>
        <source>Put an answer without References under the article its subject answers</source>
        <translation>Eine Antwort ohne References unter den Artikel stellen, auf dessen Betreff sie antwortet</translation>
    </message>
    <message>
        <source>read, older than </source>
        <translation>gelesene, älter als </translation>
    </message>
    <message>
        <source> days</source>
        <translation> Tage</translation>
    </message>
    <message>
        <source>all</source>
        <translation>alle</translation>
    </message>
    <message>
        <source>newest </source>
        <translation>die neuesten </translation>
    </message>
    <message>
        <source>User</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>Subscribe</source>
        <translation>Abonnieren</translation>
    </message>
    <message>
        <source>Reading</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>Signature</source>
        <translation>Signatur</translation>
    </message>
    <message>
        <source>Put below &quot;-- &quot; at the end of every article you write</source>
        <translation>Steht unter „-- “ am Ende jedes Artikels, den Sie schreiben</translation>
    </message>
    <message>
        <source>Servers</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>The news servers; choose one to see its groups, its login and how to connect</source>
        <translation>Die Newsserver; wählen Sie einen, um seine Gruppen, seine Anmeldung und die Verbindungsart zu sehen</translation>
    </message>
    <message>
        <source>Groups on server</source>
        <translation>Gruppen auf dem Server</translation>
    </message>
    <message>
        <source>The newsgroups of the chosen server; double-click one to subscribe to it</source>
        <translation>Die Newsgruppen des gewählten Servers; ein Doppelklick abonniert eine Gruppe</translation>
    </message>
    <message>
        <source>Subscribed groups</source>
        <translation>Abonnierte Gruppen</translation>
    </message>
    <message>
        <source>The newsgroups you read</source>
        <translation>Die Newsgruppen, die Sie lesen</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <source>First fetch</source>
        <translation>Erster Abruf</translation>
    </message>
    <message>
        <source>How many of the newest articles the first fetch of a new group gets</source>
        <translation>Wie viele der neuesten Artikel der erste Abruf einer neuen Gruppe holt</translation>
    </message>
    <message>
        <source>Expire age</source>
        <translation>Mindestalter zum Aufräumen</translation>
    </message>
    <message>
        <source>Read articles older than this many days are removed by Expire</source>
        <translation>Gelesene Artikel, die älter als so viele Tage sind, entfernt „Aufräumen“</translation>
    </message>
    <message>
        <source>Minutes between fetches</source>
        <translation>Minuten zwischen zwei Abrufen</translation>
    </message>
    <message>
        <source>Group list</source>
        <translation>Gruppenliste</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Signature (below &quot;-- &quot; in every article)</source>
        <translation>Signatur (unter „-- “ in jedem Artikel)</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Save Login</source>
        <translation>Anmeldung speichern</translation>
    </message>
    <message>
        <source>Expire…</source>
        <translation>Aufräumen …</translation>
    </message>
    <message>
        <source>Unsubscribe</source>
        <translation>Abbestellen</translation>
    </message>
    <message>
        <source> minutes</source>
        <translation> Minuten</translation>
    </message>
    <message>
        <source>Shown only while you work in another window.</source>
        <translation>Nur angezeigt, während Sie in einem anderen Fenster arbeiten.</translation>
    </message>
    <message>
        <source>New headers</source>
        <translation>Neue Artikelköpfe</translation>
    </message>
    <message>
        <source>Desktop notifications</source>
        <translation>Desktop-Benachrichtigungen</translation>
    </message>
    <message>
        <source>Threads</source>
        <translation>Threads</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Keyring not available</source>
        <translation>Schlüsselbund nicht verfügbar</translation>
    </message>
    <message>
        <source>Store in file</source>
        <translation>In Datei speichern</translation>
    </message>
    <message>
        <source>The password will cross the network in clear</source>
        <translation>Das Passwort geht unverschlüsselt über das Netz</translation>
    </message>
    <message>
        <source>Checking the certificate of %1</source>
        <translation>Das Zertifikat von %1 wird geprüft</translation>
    </message>
    <message>
        <source>Server %1: %2. Trust this certificate for %1?</source>
        <translation>Server %1: %2. Diesem Zertifikat für %1 vertrauen?</translation>
    </message>
    <message>
        <source>Trust</source>
        <translation>Vertrauen</translation>
    </message>
    <message>
        <source>Stopping…</source>
        <translation>Wird angehalten …</translation>
    </message>
    <message>
        <source>Unsubscribing from %1 deletes its %2 stored article. Unsubscribe?</source>
        <translation>Wenn Sie %1 abbestellen, wird %2 gespeicherter Artikel gelöscht. Abbestellen?</translation>
    </message>
    <message>
        <source>Unsubscribing from %1 deletes its %2 stored articles. Unsubscribe?</source>
        <translation>Wenn Sie %1 abbestellen, werden die %2 gespeicherten Artikel gelöscht. Abbestellen?</translation>
    </message>
    <message>
        <source>Choose a subscribed group to expire</source>
        <translation>Wählen Sie eine abonnierte Gruppe zum Aufräumen</translation>
    </message>
    <message>
        <source>Expire</source>
        <translation>Aufräumen</translation>
    </message>
    <message>
        <source>Nothing to expire in %1: no read article is older than %2 day</source>
        <translation>In %1 gibt es nichts aufzuräumen: kein gelesener Artikel ist älter als %2 Tag</translation>
    </message>
    <message>
        <source>Nothing to expire in %1: no read article is older than %2 days</source>
        <translation>In %1 gibt es nichts aufzuräumen: kein gelesener Artikel ist älter als %2 Tage</translation>
    </message>
    <message>
        <source>Remove %1 read article (%2) older than %3 day from %4? Unread articles stay.</source>
        <translation>%1 gelesenen Artikel (%2), älter als %3 Tag, aus %4 entfernen? Ungelesene Artikel bleiben.</translation>
    </message>
    <message>
        <source>Remove %1 read article (%2) older than %3 days from %4? Unread articles stay.</source>
        <translation>%1 gelesenen Artikel (%2), älter als %3 Tage, aus %4 entfernen? Ungelesene Artikel bleiben.</translation>
    </message>
    <message>
        <source>Remove %1 read articles (%2) older than %3 day from %4? Unread articles stay.</source>
        <translation>%1 gelesene Artikel (%2), älter als %3 Tag, aus %4 entfernen? Ungelesene Artikel bleiben.</translation>
    </message>
    <message>
        <source>Remove %1 read articles (%2) older than %3 days from %4? Unread articles stay.</source>
        <translation>%1 gelesene Artikel (%2), älter als %3 Tage, aus %4 entfernen? Ungelesene Artikel bleiben.</translation>
    </message>
    <message>
        <source>Could not save the reading settings in the settings folder</source>
        <translation>Die Leseeinstellungen ließen sich nicht im Einstellungsordner speichern</translation>
    </message>
    <message>
        <source>Not a subscribed group: &quot;%1&quot;</source>
        <translation>Keine abonnierte Gruppe: „%1“</translation>
    </message>
    <message>
        <source>Not every expired article of %1 could be removed: %2</source>
        <translation>Nicht jeder abgelaufene Artikel von %1 ließ sich entfernen: %2</translation>
    </message>
</context>
<context>
    <name>Reader</name>
    <message>
        <source>Not enough memory to read body</source>
        <translation>Nicht genug Speicher, um den Text des Artikels zu lesen</translation>
    </message>
    <message>
        <source>Can&apos;t convert BEntry to article file</source>
        <translation>Ein Eintrag ließ sich nicht als Artikeldatei lesen</translation>
    </message>
    <message>
        <source>Could not get BNode for group</source>
        <translation>Der Ordner einer Gruppe lässt sich nicht öffnen</translation>
    </message>
</context>
<context>
    <name>ScoreWindow</name>
    <message>
        <source>Header</source>
        <translation>Kopfzeile</translation>
    </message>
    <message>
        <source>Match</source>
        <translation>Vergleich</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>Gruppen</translation>
    </message>
    <message>
        <source>Score (+N, -N or =N)</source>
        <translation>Bewertung (+N, -N oder =N)</translation>
    </message>
    <message>
        <source>Until (YYYY-MM-DD, may stay empty)</source>
        <translation>Bis (JJJJ-MM-TT, darf leer bleiben)</translation>
    </message>
    <message>
        <source>Add rule</source>
        <translation>Regel hinzufügen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Name the groups the rule is for (* for every group)</source>
        <translation>Nennen Sie die Gruppen, für die die Regel gilt (* für alle Gruppen)</translation>
    </message>
    <message>
        <source>This rule can&apos;t be used: %1</source>
        <translation>Diese Regel ist nicht verwendbar: %1</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Bewertung</translation>
    </message>
    <message>
        <source>The rule could not be written to %1 (%2)</source>
        <translation>Die Regel konnte nicht in %1 geschrieben werden (%2)</translation>
    </message>
</context>
<context>
    <name>Store</name>
    <message>
        <source>%1 byte</source>
        <translation>%1 Byte</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Byte</translation>
    </message>
    <message>
        <source>Removed %1 article (%2) from %3</source>
        <translation>%1 Artikel (%2) aus %3 entfernt</translation>
    </message>
    <message>
        <source>Removed %1 articles (%2) from %3</source>
        <translation>%1 Artikel (%2) aus %3 entfernt</translation>
    </message>
    <message>
        <source>Scored %1 article of %2: %3 changed, %4 killed, %5 watched</source>
        <translation>%1 Artikel von %2 bewertet: %3 geändert, %4 ausgeblendet, %5 beobachtet</translation>
    </message>
    <message>
        <source>Scored %1 articles of %2: %3 changed, %4 killed, %5 watched</source>
        <translation>%1 Artikel von %2 bewertet: %3 geändert, %4 ausgeblendet, %5 beobachtet</translation>
    </message>
</context>
</TS>
