<?xml version="1.0" encoding="UTF-8"?>
<!-- The MP3 analysis page: turns the stream checker's XML report into HTML. Captions come from
     labeling.xsl beside this file (written in the active language at start-up); a caption it lacks
     falls back to the English text given here. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no"/>

  <xsl:variable name="labels" select="document('labeling.xsl')/xsl:stylesheet/xsl:variable"/>

  <!-- The English captions of the report's elements, with their label numbers. -->
  <xsl:variable name="captionTable">
    <caption element="Start" id="T_008">Audio start</caption>
    <caption element="End" id="T_009">Audio end</caption>
    <caption element="Size" id="T_010">Audio size</caption>
    <caption element="Length" id="T_011">Length</caption>
    <caption element="Bitrate" id="T_012">Bitrate</caption>
    <caption element="TotalFrames" id="T_013">Frames</caption>
    <caption element="Version" id="T_014">MPEG version</caption>
    <caption element="Layer" id="T_015">Layer</caption>
    <caption element="Channels" id="T_016">Channel mode</caption>
    <caption element="Emphasis" id="T_018">Emphasis</caption>
    <caption element="Encoder" id="T_019">Encoder</caption>
    <caption element="VBR" id="">VBR</caption>
    <caption element="MPEGErrors" id="T_033">Stream errors</caption>
    <caption element="BadVBR" id="T_034">Undetected variable bitrate</caption>
    <caption element="BadVBRHeader" id="T_035">Incorrect VBR header</caption>
    <caption element="LeadingBytes" id="T_036">Leading bytes</caption>
    <caption element="BadAPIC" id="T_037">Bad pictures</caption>
    <caption element="NullFile" id="T_038">Empty file</caption>
    <caption element="BrokenXING" id="T_045">Xing header at a wrong place</caption>
    <caption element="lame-tag" id="T_026">LAME tag</caption>
    <caption element="xing-tag" id="T_027">Xing header</caption>
    <caption element="vbri-tag" id="T_028">VBRI header</caption>
    <caption element="ID3v1" id="">ID3v1</caption>
    <caption element="ID3v2" id="">ID3v2</caption>
    <caption element="L3v2" id="">Lyrics3v2</caption>
    <caption element="APE2" id="">APEv2</caption>
  </xsl:variable>
  <xsl:variable name="captions" select="document('')/xsl:stylesheet/xsl:variable[@name = 'captionTable']/caption"/>

  <xsl:template name="label">
    <xsl:param name="id"/>
    <xsl:param name="default"/>
    <xsl:variable name="text" select="string($labels[@name = $id])"/>
    <xsl:choose>
      <xsl:when test="$text != ''"><xsl:value-of select="$text"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$default"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- AText with every AFrom replaced by ATo. -->
  <xsl:template name="replace">
    <xsl:param name="text"/>
    <xsl:param name="from"/>
    <xsl:param name="to"/>
    <xsl:choose>
      <xsl:when test="contains($text, $from)">
        <xsl:value-of select="concat(substring-before($text, $from), $to)"/>
        <xsl:call-template name="replace">
          <xsl:with-param name="text" select="substring-after($text, $from)"/>
          <xsl:with-param name="from" select="$from"/>
          <xsl:with-param name="to" select="$to"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A value for a quoted string inside a script element, whose text the page takes as it
       stands: the report has escaped quotes and backslashes; markup characters and the line
       separators that end a script string become escapes, so no file name can close the script
       or the string. -->
  <xsl:template name="script-string">
    <xsl:param name="text"/>
    <xsl:variable name="noAmp"><xsl:call-template name="replace"><xsl:with-param name="text" select="$text"/><xsl:with-param name="from">&amp;</xsl:with-param><xsl:with-param name="to">\x26</xsl:with-param></xsl:call-template></xsl:variable>
    <xsl:variable name="noLt"><xsl:call-template name="replace"><xsl:with-param name="text" select="string($noAmp)"/><xsl:with-param name="from">&lt;</xsl:with-param><xsl:with-param name="to">\x3C</xsl:with-param></xsl:call-template></xsl:variable>
    <xsl:variable name="noGt"><xsl:call-template name="replace"><xsl:with-param name="text" select="string($noLt)"/><xsl:with-param name="from">&gt;</xsl:with-param><xsl:with-param name="to">\x3E</xsl:with-param></xsl:call-template></xsl:variable>
    <xsl:variable name="noLS"><xsl:call-template name="replace"><xsl:with-param name="text" select="string($noGt)"/><xsl:with-param name="from">&#x2028;</xsl:with-param><xsl:with-param name="to">\u2028</xsl:with-param></xsl:call-template></xsl:variable>
    <xsl:call-template name="replace"><xsl:with-param name="text" select="string($noLS)"/><xsl:with-param name="from">&#x2029;</xsl:with-param><xsl:with-param name="to">\u2029</xsl:with-param></xsl:call-template>
  </xsl:template>

  <!-- The caption of a report element: its label, or the English text when the active language
       lacks that label. -->
  <xsl:template name="caption">
    <xsl:param name="element"/>
    <xsl:variable name="entry" select="$captions[@element = $element]"/>
    <xsl:choose>
      <xsl:when test="$entry">
        <xsl:call-template name="label"><xsl:with-param name="id" select="string($entry/@id)"/><xsl:with-param name="default" select="string($entry)"/></xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$element"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- One caption and value row. -->
  <xsl:template name="row">
    <xsl:param name="caption"/>
    <xsl:param name="value"/>
    <tr><td class="bc" width="200"><xsl:copy-of select="$caption"/></td><td class="nc"><xsl:value-of select="$value"/></td></tr>
  </xsl:template>

  <xsl:template name="yesno">
    <xsl:param name="flag"/>
    <xsl:choose>
      <xsl:when test="$flag = '1'">
        <xsl:call-template name="label"><xsl:with-param name="id">T_039</xsl:with-param><xsl:with-param name="default">Yes</xsl:with-param></xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="label"><xsl:with-param name="id">T_040</xsl:with-param><xsl:with-param name="default">No</xsl:with-param></xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="head">
    <xsl:param name="id"/>
    <xsl:param name="default"/>
    <div class="clsTableHead"><xsl:call-template name="label"><xsl:with-param name="id" select="$id"/><xsl:with-param name="default" select="$default"/></xsl:call-template></div>
  </xsl:template>

  <xsl:template match="/Analysis">
    <html>
      <head>
        <meta http-equiv="content-type" content="text/html; charset=utf-8"/>
        <title>MPEG Analyser</title>
        <style type="text/css">
          .pgtitle { font-family: Tahoma, Arial, Helvetica; font-size: 20pt; color: #888BA3; }
          .clsTableHead { font-family: Tahoma; font-weight: bold; font-size: 10pt; color: white; background-color: #6699cc; margin-top: 10px; }
          .bc { font-family: Tahoma, Verdana, Arial; font-size: 8pt; font-weight: bold; color: #225588; }
          .bad { color: #882229; font-weight: bold; }
          .nc { font-family: Tahoma, Verdana, Arial; font-size: 8pt; color: black; padding-left: 8px; padding-right: 8px; }
          .bar { background-color: #6699cc; height: 8px; }
          table, td { font-family: Tahoma, Verdana, Arial; font-size: 8pt; color: black; }
        </style>
        <script type="text/javascript">var FullFilename = '<xsl:call-template name="script-string"><xsl:with-param name="text" select="string(Overview/FullFilename/@value)"/></xsl:call-template>';</script>
      </head>
      <body bgcolor="#FFFFFF">
        <div class="pgtitle"><xsl:call-template name="label"><xsl:with-param name="id">T_001</xsl:with-param><xsl:with-param name="default">MP3 Analysis Report</xsl:with-param></xsl:call-template></div>
        <xsl:apply-templates select="Summary"/>
        <xsl:apply-templates select="Overview"/>
        <xsl:apply-templates select="MPEGOverview"/>
        <xsl:apply-templates select="MPEGHeader"/>
        <xsl:apply-templates select="MPEGSyncErrors"/>
        <xsl:apply-templates select="lame-tag | xing-tag | vbri-tag"/>
        <xsl:apply-templates select="BitrateDistribution"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="Overview">
    <xsl:call-template name="head"><xsl:with-param name="id">T_002</xsl:with-param><xsl:with-param name="default">Overview</xsl:with-param></xsl:call-template>
    <table border="0" cellspacing="1" cellpadding="1" width="100%">
      <xsl:call-template name="row"><xsl:with-param name="caption"><xsl:call-template name="label"><xsl:with-param name="id">T_003</xsl:with-param><xsl:with-param name="default">File name</xsl:with-param></xsl:call-template></xsl:with-param><xsl:with-param name="value" select="Filename/@value"/></xsl:call-template>
      <xsl:call-template name="row"><xsl:with-param name="caption"><xsl:call-template name="label"><xsl:with-param name="id">T_004</xsl:with-param><xsl:with-param name="default">Folder</xsl:with-param></xsl:call-template></xsl:with-param><xsl:with-param name="value" select="Path/@value"/></xsl:call-template>
      <xsl:call-template name="row"><xsl:with-param name="caption"><xsl:call-template name="label"><xsl:with-param name="id">T_005</xsl:with-param><xsl:with-param name="default">File size</xsl:with-param></xsl:call-template></xsl:with-param><xsl:with-param name="value" select="Filesize/@value"/></xsl:call-template>
      <xsl:for-each select="ID3v1 | ID3v2 | L3v2 | APE2">
        <tr><td class="bc"><xsl:call-template name="caption"><xsl:with-param name="element" select="name()"/></xsl:call-template></td>
          <td class="nc"><xsl:call-template name="yesno"><xsl:with-param name="flag" select="@value"/></xsl:call-template>
            <xsl:if test="@value = '1'"> (<xsl:value-of select="@size"/> bytes)</xsl:if></td></tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="MPEGOverview">
    <xsl:call-template name="head"><xsl:with-param name="id">T_007</xsl:with-param><xsl:with-param name="default">MPEG stream</xsl:with-param></xsl:call-template>
    <table border="0" cellspacing="1" cellpadding="1" width="100%">
      <xsl:for-each select="*">
        <tr><td class="bc" width="200"><xsl:call-template name="caption"><xsl:with-param name="element" select="name()"/></xsl:call-template></td>
          <td class="nc">
            <xsl:choose>
              <xsl:when test="name() = 'VBR'"><xsl:call-template name="yesno"><xsl:with-param name="flag" select="@value"/></xsl:call-template></xsl:when>
              <xsl:otherwise><xsl:value-of select="@value"/></xsl:otherwise>
            </xsl:choose>
          </td></tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="MPEGHeader">
    <xsl:call-template name="head"><xsl:with-param name="id">T_042</xsl:with-param><xsl:with-param name="default">First frame header</xsl:with-param></xsl:call-template>
    <table border="0" cellspacing="1" cellpadding="1" width="100%">
      <xsl:call-template name="row"><xsl:with-param name="caption"><xsl:call-template name="label"><xsl:with-param name="id">T_021</xsl:with-param><xsl:with-param name="default">Position</xsl:with-param></xsl:call-template></xsl:with-param><xsl:with-param name="value" select="FirstSync/@value"/></xsl:call-template>
      <xsl:call-template name="row"><xsl:with-param name="caption"><xsl:call-template name="label"><xsl:with-param name="id">T_013</xsl:with-param><xsl:with-param name="default">Frames</xsl:with-param></xsl:call-template></xsl:with-param><xsl:with-param name="value" select="NumberOfSyncs/@value"/></xsl:call-template>
      <tr><td class="bc"><xsl:call-template name="label"><xsl:with-param name="id">T_043</xsl:with-param><xsl:with-param name="default">Complete file</xsl:with-param></xsl:call-template></td>
        <td class="nc"><xsl:call-template name="yesno"><xsl:with-param name="flag" select="CompleteFile/@value"/></xsl:call-template></td></tr>
      <xsl:call-template name="row"><xsl:with-param name="caption"><xsl:call-template name="label"><xsl:with-param name="id">T_036</xsl:with-param><xsl:with-param name="default">Leading bytes</xsl:with-param></xsl:call-template></xsl:with-param><xsl:with-param name="value" select="BadLeadingData/@value"/></xsl:call-template>
    </table>
  </xsl:template>

  <xsl:template match="MPEGSyncErrors">
    <xsl:call-template name="head"><xsl:with-param name="id">T_020</xsl:with-param><xsl:with-param name="default">Synchronization errors</xsl:with-param></xsl:call-template>
    <xsl:choose>
      <xsl:when test="not(MPEGSyncError)">
        <p class="nc"><xsl:call-template name="label"><xsl:with-param name="id">T_025</xsl:with-param><xsl:with-param name="default">No synchronization errors were found.</xsl:with-param></xsl:call-template></p>
      </xsl:when>
      <xsl:otherwise>
        <table border="0" cellspacing="1" cellpadding="1" width="100%">
          <tr>
            <td class="bc"><xsl:call-template name="label"><xsl:with-param name="id">T_024</xsl:with-param><xsl:with-param name="default">Severity</xsl:with-param></xsl:call-template></td>
            <td class="bc"><xsl:call-template name="label"><xsl:with-param name="id">T_021</xsl:with-param><xsl:with-param name="default">Position</xsl:with-param></xsl:call-template></td>
            <td class="bc"><xsl:call-template name="label"><xsl:with-param name="id">T_022</xsl:with-param><xsl:with-param name="default">Frame</xsl:with-param></xsl:call-template></td>
            <td class="bc"><xsl:call-template name="label"><xsl:with-param name="id">T_023</xsl:with-param><xsl:with-param name="default">Time</xsl:with-param></xsl:call-template></td>
            <td class="bc">s</td>
          </tr>
          <xsl:for-each select="MPEGSyncError">
            <tr class="sync-{@score}">
              <td class="nc"><xsl:value-of select="@score"/></td>
              <td class="nc"><xsl:value-of select="Position"/></td>
              <td class="nc"><xsl:value-of select="SyncNo"/></td>
              <td class="nc"><xsl:value-of select="Time"/></td>
              <td class="nc"><xsl:value-of select="TimeInSeconds"/></td>
            </tr>
          </xsl:for-each>
        </table>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The LAME, Xing and VBRI sections: every field as it stands. -->
  <xsl:template match="lame-tag | xing-tag | vbri-tag">
    <div class="clsTableHead"><xsl:call-template name="caption"><xsl:with-param name="element" select="name()"/></xsl:call-template></div>
    <table border="0" cellspacing="1" cellpadding="1" width="100%">
      <xsl:for-each select="*">
        <tr><td class="bc" width="200"><xsl:value-of select="name()"/></td>
          <td class="nc"><xsl:value-of select="@value"/><xsl:if test="@is-abr"> (is-abr <xsl:value-of select="@is-abr"/>)</xsl:if></td></tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <!-- The distribution: each bar as long as its share of the frames, drawn as a table cell so
       that simple HTML views (the analyse window's) scale it as a browser does. -->
  <xsl:template match="BitrateDistribution">
    <xsl:call-template name="head"><xsl:with-param name="id">T_029</xsl:with-param><xsl:with-param name="default">Bitrate distribution</xsl:with-param></xsl:call-template>
    <table border="0" cellspacing="1" cellpadding="1" width="100%">
      <xsl:call-template name="row"><xsl:with-param name="caption"><xsl:call-template name="label"><xsl:with-param name="id">T_044</xsl:with-param><xsl:with-param name="default">Calculated bitrate</xsl:with-param></xsl:call-template></xsl:with-param><xsl:with-param name="value" select="@CalculatedBitrate"/></xsl:call-template>
    </table>
    <table border="0" cellspacing="1" cellpadding="1" width="100%">
      <tr>
        <td class="bc" nowrap="nowrap"><xsl:call-template name="label"><xsl:with-param name="id">T_012</xsl:with-param><xsl:with-param name="default">Bitrate</xsl:with-param></xsl:call-template></td>
        <td class="bc" nowrap="nowrap" align="right"><xsl:call-template name="label"><xsl:with-param name="id">T_030</xsl:with-param><xsl:with-param name="default">Count</xsl:with-param></xsl:call-template></td>
        <td class="bc" nowrap="nowrap" align="right"><xsl:call-template name="label"><xsl:with-param name="id">T_031</xsl:with-param><xsl:with-param name="default">Percent</xsl:with-param></xsl:call-template></td>
        <td width="70%"></td>
      </tr>
      <xsl:for-each select="Items/Item">
        <xsl:variable name="share" select="round(number(Percent/@value))"/>
        <tr>
          <td class="nc" nowrap="nowrap"><xsl:value-of select="Bitrate/@value"/></td>
          <td class="nc" nowrap="nowrap" align="right"><xsl:value-of select="Count/@value"/></td>
          <td class="nc" nowrap="nowrap" align="right"><xsl:value-of select="Percent/@value"/></td>
          <td width="70%">
            <table border="0" cellspacing="0" cellpadding="0" width="100%"><tr>
              <xsl:if test="$share &gt; 0"><td class="bar" bgcolor="#6699cc" width="{$share}%" height="8"></td></xsl:if>
              <xsl:if test="$share &lt; 100"><td width="{100 - $share}%" height="8"></td></xsl:if>
            </tr></table>
          </td>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="Summary">
    <xsl:call-template name="head"><xsl:with-param name="id">T_032</xsl:with-param><xsl:with-param name="default">Summary</xsl:with-param></xsl:call-template>
    <table border="0" cellspacing="1" cellpadding="1" width="100%">
      <xsl:for-each select="*">
        <tr>
          <td class="bc" width="200"><xsl:call-template name="caption"><xsl:with-param name="element" select="name()"/></xsl:call-template></td>
          <td class="nc">
            <xsl:if test="@value != '0'"><xsl:attribute name="class">nc bad</xsl:attribute></xsl:if>
            <xsl:value-of select="@value"/>
          </td>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>
</xsl:stylesheet>
