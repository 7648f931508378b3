<?xml version="1.0" encoding="UTF-8"?>
<!-- Vector blocks as HTML 4: the vector's name, then one row per element with its index
     (1 .. n) and its value right-aligned, never wrapped. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="US-ASCII" indent="no"/>
  <xsl:strip-space elements="*"/>

  <xsl:template match="/*">
    <xsl:apply-templates select="*[local-name()='Vector']"/>
  </xsl:template>

  <xsl:template match="*[local-name()='Vector']">
    <p><b><xsl:value-of select="@Name"/></b></p>
    <table border="1" cellspacing="0" cellpadding="3">
      <tr bgcolor="#E8E8E8"><th>&#205;ndice</th><th>Valor</th></tr>
      <xsl:for-each select="*[local-name()='e']">
        <tr>
          <td align="right" style="white-space:nowrap"><xsl:value-of select="position()"/></td>
          <td align="right" style="white-space:nowrap"><xsl:value-of select="."/></td>
        </tr>
      </xsl:for-each>
    </table>
    <br/>
  </xsl:template>
</xsl:stylesheet>
